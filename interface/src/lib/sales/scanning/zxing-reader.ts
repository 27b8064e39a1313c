// The multi-format reader for browsers without a barcode detector: ZXing compiled to
// WebAssembly, fetched from this build (never from a CDN) the first time a code is read.
import type { ReaderOptions, ReadInputBarcodeFormat } from 'zxing-wasm/reader';
import type { CodeFormat } from './code-formats';
import { ReaderUnavailable, type CodeDetector, type ScanImage } from './scan-device';

type ZXing = typeof import('zxing-wasm/reader');

const ZXING_NAMES: Record<CodeFormat, ReadInputBarcodeFormat> = {
	qr_code: 'QRCode',
	ean_13: 'EAN13',
	ean_8: 'EAN8',
	code_128: 'Code128',
	code_39: 'Code39',
	upc_a: 'UPCA',
	upc_e: 'UPCE',
	itf: 'ITF',
	data_matrix: 'DataMatrix',
	aztec: 'Aztec',
	pdf417: 'PDF417'
};

let ready: Promise<ZXing> | null = null;

async function loadZXing(): Promise<ZXing> {
	let zxing: ZXing;
	let wasmUrl: string;
	try {
		[zxing, { default: wasmUrl }] = await Promise.all([
			import('zxing-wasm/reader'),
			import('zxing-wasm/reader/zxing_reader.wasm?url')
		]);
	} catch {
		throw new ReaderUnavailable('load');
	}
	try {
		await zxing.prepareZXingModule({
			overrides: {
				locateFile: (path, prefix) => (path.endsWith('.wasm') ? wasmUrl : prefix + path)
			},
			fireImmediately: true
		});
	} catch {
		throw new ReaderUnavailable('create');
	}
	return zxing;
}

/** Loads once; a failed load is tried again next time. */
function zxingModule(): Promise<ZXing> {
	ready ??= loadZXing().catch((error: unknown) => {
		ready = null;
		throw error;
	});
	return ready;
}

let canvas: HTMLCanvasElement | null = null;

/** The video's current frame as pixels. */
function pixelsOf(image: ScanImage): ImageData | null {
	if (image instanceof ImageData) return image;
	const { videoWidth: width, videoHeight: height } = image;
	if (!width || !height) return null;
	canvas ??= document.createElement('canvas');
	canvas.width = width;
	canvas.height = height;
	const context = canvas.getContext('2d', { willReadFrequently: true });
	if (!context) return null;
	context.drawImage(image, 0, 0, width, height);
	return context.getImageData(0, 0, width, height);
}

/** ZXing for these formats; rotations are tried by the caller, inversion only when asked. */
export async function zxingReader(
	formats: readonly CodeFormat[],
	invert: boolean
): Promise<CodeDetector> {
	const zxing = await zxingModule();
	const options: ReaderOptions = {
		formats: formats.map((f) => ZXING_NAMES[f]),
		tryInvert: invert,
		tryRotate: false,
		maxNumberOfSymbols: 1
	};
	return {
		async detect(image) {
			const pixels = pixelsOf(image);
			if (!pixels) return null;
			// A frame the reader cannot take is a frame without a code.
			const [first] = await zxing.readBarcodes(pixels, options).catch(() => []);
			return first?.isValid && first.text ? first.text : null;
		}
	};
}
