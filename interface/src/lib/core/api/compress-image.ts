const MAX_SIDE = 2000;
const JPEG_QUALITY = 0.85;
/** Product photos up to this size go up unchanged. */
export const UPLOAD_COMPRESS_THRESHOLD = 400 * 1024;

const DOCUMENT_EXTENSIONS = ['.pdf', '.xlsx', '.xls', '.csv', '.tsv'];
const DOCUMENT_TYPE_HINTS = ['spreadsheet', 'excel', 'csv'];

function isDocument(file: File): boolean {
	const name = file.name.toLowerCase();
	return (
		file.type === 'application/pdf' ||
		DOCUMENT_EXTENSIONS.some((ext) => name.endsWith(ext)) ||
		DOCUMENT_TYPE_HINTS.some((hint) => file.type.includes(hint))
	);
}

export function jpegName(name: string): string {
	const dot = name.lastIndexOf('.');
	return (dot > 0 ? name.slice(0, dot) : name) + '.jpg';
}

/** Whether the product image upload re-encodes a file before sending it. */
export function needsCompression(file: File): boolean {
	return file.type.startsWith('image/') && file.size > UPLOAD_COMPRESS_THRESHOLD;
}

async function encodeJpeg(
	bitmap: ImageBitmap,
	width: number,
	height: number
): Promise<Blob | null> {
	if (typeof OffscreenCanvas === 'function') {
		const canvas = new OffscreenCanvas(width, height);
		const context = canvas.getContext('2d');
		if (!context) return null;
		paintOnWhite(context, bitmap, width, height);
		return canvas.convertToBlob({ type: 'image/jpeg', quality: JPEG_QUALITY });
	}
	const canvas = document.createElement('canvas');
	canvas.width = width;
	canvas.height = height;
	const context = canvas.getContext('2d');
	if (!context) return null;
	paintOnWhite(context, bitmap, width, height);
	return new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', JPEG_QUALITY));
}

// JPEG has no alpha: without a white ground, transparent areas come out black.
function paintOnWhite(
	context: OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D,
	bitmap: ImageBitmap,
	width: number,
	height: number
): void {
	context.fillStyle = '#ffffff';
	context.fillRect(0, 0, width, height);
	context.drawImage(bitmap, 0, 0, width, height);
}

/**
 * Re-encodes an image as JPEG (longest side at most 2000 px) so phone photos fit the
 * service's upload limit. Documents, undecodable files and any failure give the file back.
 */
export async function compressImageForUpload(file: File): Promise<File> {
	if (isDocument(file)) return file;
	try {
		const bitmap = await createImageBitmap(file);
		const factor = Math.min(1, MAX_SIDE / Math.max(bitmap.width, bitmap.height));
		const width = Math.max(1, Math.round(bitmap.width * factor));
		const height = Math.max(1, Math.round(bitmap.height * factor));
		const blob = await encodeJpeg(bitmap, width, height);
		bitmap.close();
		if (!blob) return file;
		return new File([blob], jpegName(file.name), { type: 'image/jpeg' });
	} catch {
		return file;
	}
}
