// The one PDF builder (pdf-lib with Poppins embedded) and the file download every document uses.
// Only types come from the builder itself: `createPdf` loads it when a document is made.
export { createPdf } from './create-pdf';
export type { PdfDocument } from './pdf-document';
export {
	grey,
	US_LETTER,
	type Box,
	type FontWeight,
	type PageSize,
	type PdfOptions,
	type Point,
	type Rgb,
	type Stroke,
	type TextStyle
} from './pdf-types';
export { loadPoppins, type FontFiles, type FontLoader } from './fonts';
export { dataUrlBytes, downloadBlob } from './download';
