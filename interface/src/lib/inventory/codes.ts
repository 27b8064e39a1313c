// QR and Code 128 images of a product address or a custom column's text.
import JsBarcode from 'jsbarcode';
import QRCode from 'qrcode';

/** A custom column's text shown as a QR code or a Code 128 barcode. */
export interface CodeShown {
	kind: 'qr' | 'barcode';
	title: string;
	text: string;
}

export const PRODUCT_QR_WIDTH = 220;
export const CUSTOM_QR_WIDTH = 200;

/** A QR image (PNG data address) that survives a worn or partly covered label. */
export function qrImage(text: string, width: number): Promise<string> {
	return QRCode.toDataURL(text, {
		width,
		margin: 2,
		errorCorrectionLevel: 'H',
		color: { dark: '#1f2937', light: '#ffffff' }
	});
}

/** Draws `text` as Code 128 into `svg`; false when Code 128 cannot carry that text. */
export function drawCode128(svg: SVGSVGElement, text: string): boolean {
	let valid = true;
	JsBarcode(svg, text, {
		format: 'CODE128',
		width: 2,
		height: 80,
		displayValue: true,
		fontSize: 14,
		textMargin: 8,
		margin: 15,
		valid: (ok) => (valid = ok)
	});
	return valid;
}
