import { describe, expect, it } from 'vitest';
import type { ScanFormats } from './code-formats';
import { decodePhoto, photoSizes } from './photo-decode';
import type { CodeDetector, PhotoImage, ScanDevice } from './scan-device';

describe('photoSizes', () => {
	it.each([
		[4000, false, [1920]],
		[4000, true, [1920, 3072]],
		[2500, true, [1920, 2500]],
		[1000, true, [1000]],
		[1000, false, [1000]]
	])('a photo of %i px (iPhone: %s) is tried at %j', (longest, ios, sizes) => {
		expect(photoSizes(longest, ios)).toEqual(sizes);
	});
});

describe('decodePhoto', () => {
	/** Records every attempt; `finds` names the attempt that reads a code. */
	function setup(finds: string | null, ios = false) {
		const tries: string[] = [];
		const reader = (name: string): CodeDetector => ({
			detect: (frame) => {
				const at = `${name}@${(frame as unknown as { label: string }).label}`;
				tries.push(at);
				return Promise.resolve(at === finds ? 'CODE' : null);
			}
		});
		const device = {
			iosCapture: ios,
			nativeDetector: () => reader('native'),
			fallbackReader: (formats: readonly string[], invert: boolean) =>
				Promise.resolve(reader(invert ? 'qr' : `zxing(${formats.length})`))
		} as unknown as ScanDevice;
		const photo: PhotoImage = {
			longest: 4000,
			frame: (size, rotation) => ({ label: `${size}/${rotation}` }) as unknown as ImageData,
			release: () => {}
		};
		return { tries, run: (formats: ScanFormats) => decodePhoto(device, photo, formats) };
	}

	it('tries QR with inversion, then the multi-format reader, then the native one, per rotation', async () => {
		const { tries, run } = setup('native@1920/90');
		expect(await run('any')).toBe('CODE');
		expect(tries).toEqual([
			'qr@1920/0',
			'zxing(11)@1920/0',
			'native@1920/0',
			'qr@1920/90',
			'zxing(11)@1920/90',
			'native@1920/90'
		]);
	});

	it.each([
		['barcode', ['zxing(10)', 'native']],
		['qr', ['qr', 'zxing(3)']]
	] as const)('leaves out the readers that cannot find %s codes', async (formats, readers) => {
		const { tries, run } = setup(null);
		expect(await run(formats)).toBeNull();
		expect(tries.slice(0, readers.length).map((t) => t.split('@')[0])).toEqual(readers);
		expect(tries).toHaveLength(readers.length * 4);
	});

	it('tries the larger size on iPhones after every rotation of the first', async () => {
		const { tries, run } = setup(null, true);
		await run('qr');
		expect(tries.at(-1)).toBe('zxing(3)@3072/270');
		expect(tries).toHaveLength(2 * 4 * 2);
	});
});
