// The camera code reader's device in a real browser.
import type { CodeFormat } from './code-formats';
import type { CodeDetector, PhotoImage, ScanDevice, ScanImage } from './scan-device';
import { zxingReader } from './zxing-reader';

/** The platform's barcode detector, where the browser has one. */
interface PlatformDetector {
	detect(image: ScanImage): Promise<{ rawValue: string }[]>;
}
type PlatformDetectorClass = new (options: { formats: string[] }) => PlatformDetector;

const platformDetector = (): PlatformDetectorClass | undefined =>
	(globalThis as { BarcodeDetector?: PlatformDetectorClass }).BarcodeDetector;

/** iPhones, iPods and iPads, including iPads that report themselves as a Mac. */
function isIosDevice(): boolean {
	const platform = navigator.platform ?? '';
	return (
		/^(iPad|iPhone|iPod)/.test(platform) || (/^Mac/.test(platform) && navigator.maxTouchPoints > 1)
	);
}

async function cameraPermission(): Promise<PermissionState | null> {
	try {
		const status = await navigator.permissions.query({ name: 'camera' });
		return status.state;
	} catch {
		// Browsers that cannot tell ask when the camera is opened.
		return null;
	}
}

function nativeDetector(formats: readonly CodeFormat[]): CodeDetector | null {
	const Detector = platformDetector();
	if (!Detector) return null;
	const detector = new Detector({ formats: [...formats] });
	return {
		async detect(image) {
			// A frame the detector cannot take is a frame without a code.
			const found = await detector.detect(image).catch(() => []);
			return found[0]?.rawValue || null;
		}
	};
}

async function loadPhoto(file: Blob): Promise<PhotoImage | null> {
	let bitmap: ImageBitmap;
	try {
		bitmap = await createImageBitmap(file);
	} catch {
		// Not an image this browser can draw.
		return null;
	}
	const canvas = document.createElement('canvas');
	return {
		longest: Math.max(bitmap.width, bitmap.height),
		frame(size, rotation) {
			const scale = size / Math.max(bitmap.width, bitmap.height);
			const width = Math.round(bitmap.width * scale);
			const height = Math.round(bitmap.height * scale);
			const sideways = rotation % 180 !== 0;
			canvas.width = sideways ? height : width;
			canvas.height = sideways ? width : height;
			const context = canvas.getContext('2d', { willReadFrequently: true });
			if (!context) return null;
			context.translate(canvas.width / 2, canvas.height / 2);
			context.rotate((rotation * Math.PI) / 180);
			context.drawImage(bitmap, -width / 2, -height / 2, width, height);
			return context.getImageData(0, 0, canvas.width, canvas.height);
		},
		release: () => bitmap.close()
	};
}

export function browserScanDevice(): ScanDevice {
	return {
		iosCapture: isIosDevice(),
		canUseCamera: () => typeof navigator.mediaDevices?.getUserMedia === 'function',
		cameraPermission,
		openCamera: () =>
			navigator.mediaDevices.getUserMedia({
				audio: false,
				video: {
					width: { ideal: 1280 },
					height: { ideal: 720 },
					facingMode: { ideal: 'environment' }
				}
			}),
		nativeDetector,
		fallbackReader: zxingReader,
		loadPhoto
	};
}
