// The product editor's pack labels ("Imprimir etiquetas QR") and one pack's QR image ("Descargar QR").
import { parseTypedAmount } from '$lib/core/money';
import { dataUrlBytes, downloadBlob } from '$lib/core/pdf';
import type { QrLabel } from './qr-labels-pdf';
import { qrPng } from './qr-png';

/** An editor row of a pack, as far as its label needs it. */
export interface PresentationLabelRow {
	id: string;
	nombre: string;
	/** Digits as typed. */
	factor: string;
	precioUsd: string;
	precioBs: string;
	barcodeExterno: string;
	/** The internal QR payload; empty until generated. */
	qrInterno: string;
}

export type PresentationLabelsResult =
	{ ok: true; labels: QrLabel[]; notice: string | null } | { ok: false; error: string };

export const NO_PRESENTATIONS_TEXT = 'No hay presentaciones para imprimir etiquetas';
export const NO_PRESENTATION_QR_TEXT = 'Primero genera al menos un QR de presentación';
export const QR_MISSING_TEXT = 'Primero genera el QR de esta presentación';
export const QR_IMAGE_FAILED_TEXT = 'No se pudo generar la imagen QR';

const hasData = (row: PresentationLabelRow) =>
	[row.nombre, row.factor, row.precioUsd, row.precioBs, row.barcodeExterno].some(
		(text) => text.trim() !== ''
	);

function factorOf(text: string): number {
	const digits = text.trim();
	return /^\d+$/.test(digits) && Number(digits) >= 1 ? Number(digits) : 1;
}

function priceOf(text: string): number | null {
	const price = parseTypedAmount(text);
	return price !== null && price > 0 ? price : null;
}

/**
 * One label per pack with any data and a QR payload, named after its place in the list when
 * unnamed; `notice` counts the packs left out for lack of a payload.
 */
export function presentationLabels(
	productName: string,
	rows: readonly PresentationLabelRow[]
): PresentationLabelsResult {
	const numbered = rows
		.map((row, index) => ({ row, number: index + 1 }))
		.filter(({ row }) => hasData(row));
	if (!numbered.length) return { ok: false, error: NO_PRESENTATIONS_TEXT };
	const printable = numbered.filter(({ row }) => row.qrInterno.trim() !== '');
	if (!printable.length) return { ok: false, error: NO_PRESENTATION_QR_TEXT };
	const product = productName.trim();
	const skipped = numbered.length - printable.length;
	return {
		ok: true,
		labels: printable.map(({ row, number }) => {
			const pack = row.nombre.trim() || `Presentación ${number}`;
			return {
				title: product ? `${product} - ${pack}` : pack,
				subtitle: `Factor x${factorOf(row.factor)}`,
				price: priceOf(row.precioUsd),
				qrText: row.qrInterno
			};
		}),
		notice: skipped ? `Se omitieron ${skipped} presentación(es) sin QR` : null
	};
}

const fileNamePart = (text: string) => text.trim().replace(/[^\p{L}\p{N}_-]+/gu, '-');

/** `{product}-{presentation}-qr.png`; "producto" and the pack's id stand in for empty names. */
export function presentationQrFileName(
	productName: string,
	presentationName: string,
	presentationId: string
): string {
	const product = fileNamePart(productName) || 'producto';
	const pack = fileNamePart(presentationName) || fileNamePart(presentationId);
	return `${product}-${pack}-qr.png`;
}

/** Downloads the pack's QR as a PNG; the text to show when it cannot, else null. */
export async function downloadPresentationQr(
	productName: string,
	presentationName: string,
	presentationId: string,
	payload: string
): Promise<string | null> {
	if (!payload.trim()) return QR_MISSING_TEXT;
	try {
		const png = await qrPng(payload, { width: 280, margin: 2, dark: '#0f172a' });
		const fileName = presentationQrFileName(productName, presentationName, presentationId);
		downloadBlob(dataUrlBytes(png), fileName, 'image/png');
		return null;
	} catch (error) {
		console.error('[downloadPresentationQr] Error generating QR image:', error);
		return QR_IMAGE_FAILED_TEXT;
	}
}
