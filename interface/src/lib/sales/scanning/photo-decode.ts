// Finding a code in a photo: at one or two sizes, turned four ways, with each reader in turn.
import { FORMATS, type ScanFormats } from './code-formats';
import type { CodeDetector, PhotoImage, ScanDevice } from './scan-device';

const PHOTO_SIZE = 1920;
/** iPhone photos are large and their codes small: a second, sharper try. */
const IOS_PHOTO_SIZE = 3072;
const ROTATIONS = [0, 90, 180, 270] as const;

/** The longest sides to try, never above the photo's own. */
export function photoSizes(longest: number, ios: boolean): number[] {
	const sizes = [PHOTO_SIZE, ...(ios ? [IOS_PHOTO_SIZE] : [])].map((s) => Math.min(s, longest));
	return [...new Set(sizes)];
}

/** A reader that is missing reads nothing; the others still try. */
async function loaded(reader: () => Promise<CodeDetector>): Promise<CodeDetector | null> {
	return reader().catch(() => null);
}

/** The readers in the order they are tried: QR with inverted images, multi-format, native. */
async function photoReaders(device: ScanDevice, formats: ScanFormats): Promise<CodeDetector[]> {
	const readers = [
		formats === 'barcode' ? null : await loaded(() => device.fallbackReader(['qr_code'], true)),
		await loaded(() => device.fallbackReader(FORMATS[formats], false)),
		formats === 'qr' ? null : nativeOrNone(device, formats)
	];
	return readers.filter((r) => r !== null);
}

function nativeOrNone(device: ScanDevice, formats: ScanFormats): CodeDetector | null {
	try {
		return device.nativeDetector(FORMATS[formats]);
	} catch {
		return null;
	}
}

/** The first code found in the photo, or null. */
export async function decodePhoto(
	device: ScanDevice,
	photo: PhotoImage,
	formats: ScanFormats
): Promise<string | null> {
	const readers = await photoReaders(device, formats);
	for (const size of photoSizes(photo.longest, device.iosCapture)) {
		for (const rotation of ROTATIONS) {
			const frame = photo.frame(size, rotation);
			if (!frame) continue;
			for (const reader of readers) {
				const code = await reader.detect(frame);
				if (code) return code;
			}
		}
	}
	return null;
}
