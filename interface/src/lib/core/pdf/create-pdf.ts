import type { PdfDocument } from './pdf-document';
import type { PdfOptions } from './pdf-types';

/**
 * A new document. The PDF library and its font engine (over a megabyte) load only here,
 * when a person asks for a document, never with the screen that offers it.
 */
export async function createPdf(options: PdfOptions = {}): Promise<PdfDocument> {
	const { PdfDocument } = await import('./pdf-document');
	return PdfDocument.create(options);
}
