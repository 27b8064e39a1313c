// QR label sheets (products and a product's packs) and the pack QR image download.
export {
	LABEL_SHEET,
	LABEL_WIDTH,
	labelPages,
	ROWS_PER_PAGE,
	type PlacedLabel
} from './label-layout';
export { buildQrLabelsPdf, labelPriceText, qrLabelsFileName, type QrLabel } from './qr-labels-pdf';
export {
	downloadPresentationQr,
	NO_PRESENTATION_QR_TEXT,
	NO_PRESENTATIONS_TEXT,
	presentationLabels,
	presentationQrFileName,
	QR_IMAGE_FAILED_TEXT,
	QR_MISSING_TEXT,
	type PresentationLabelRow,
	type PresentationLabelsResult
} from './presentation-labels';
export { default as PresentationLabelsDialog } from './PresentationLabelsDialog.svelte';
