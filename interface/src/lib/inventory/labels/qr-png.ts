import QRCode from 'qrcode';

/** A QR code as a PNG data address, with error correction H so a worn label still reads. */
export const qrPng = (
	text: string,
	{ width, margin, dark }: { width: number; margin: number; dark: string }
): Promise<string> =>
	QRCode.toDataURL(text, {
		width,
		margin,
		errorCorrectionLevel: 'H',
		color: { dark, light: '#ffffff' }
	});
