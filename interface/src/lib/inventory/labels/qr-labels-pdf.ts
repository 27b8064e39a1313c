// The QR shelf-label sheets: two labels a row, six rows a page.
import { formatUsd } from '$lib/core/money';
import { caracasDay } from '$lib/core/dates';
import {
	grey,
	createPdf,
	type Box,
	type PdfDocument,
	type FontLoader,
	type TextStyle
} from '$lib/core/pdf';
import { LABEL_SHEET, labelPages } from './label-layout';
import { qrPng } from './qr-png';

export interface QrLabel {
	title: string;
	/** The category, or a pack's "Factor x{n}". */
	subtitle?: string;
	/** Dollars; printed only when given. */
	price?: number | null;
	/** What the QR code encodes. */
	qrText: string;
}

const NAME: TextStyle = { size: 7.5, weight: 'bold' };
const SUBTITLE: TextStyle = { size: 6, color: grey(80) };
const PRICE: TextStyle = { size: 9, weight: 'bold' };
const NAME_LINE_MM = 4;
const QR = { inset: 3, size: 28 };
const DIVIDER_AT = 32;
const TEXT_AT = { x: 35, y: 7 };
const ICON = { size: 4, inset: 2 };

const isPriced = (price: number | null | undefined): price is number =>
	typeof price === 'number' && Number.isFinite(price);

/** A small box in outline, the way a package icon looks, with its top-left corner at (x, y). */
function drawPackageIcon(pdf: PdfDocument, x: number, y: number, size: number) {
	const at = (u: number, v: number) => ({ x: x + u * size, y: y + v * size });
	const stroke = { color: grey(150), width: 0.2 };
	const top = at(0.5, 0);
	const outline = [top, at(1, 0.25), at(1, 0.75), at(0.5, 1), at(0, 0.75), at(0, 0.25), top];
	outline.reduce((from, to) => {
		pdf.line(from, to, stroke);
		return to;
	});
	const centre = at(0.5, 0.5);
	for (const corner of [at(0, 0.25), at(1, 0.25), at(0.5, 1)]) pdf.line(corner, centre, stroke);
}

async function drawLabel(pdf: PdfDocument, label: QrLabel, box: Box) {
	pdf.rect(box, { radius: 1.5, stroke: { color: grey(180), width: 0.25 } });
	pdf.line(
		{ x: box.x + DIVIDER_AT, y: box.y + 3 },
		{ x: box.x + DIVIDER_AT, y: box.y + box.height - 3 },
		{ color: grey(210), width: 0.25 }
	);
	const qr = await qrPng(label.qrText, { width: 320, margin: 1, dark: '#000000' });
	await pdf.image(qr, {
		x: box.x + QR.inset,
		y: box.y + QR.inset,
		width: QR.size,
		height: QR.size
	});

	const x = box.x + TEXT_AT.x;
	// The text keeps 2 mm clear of the right edge.
	const width = box.width - TEXT_AT.x - 2;
	const name = pdf.wrap(label.title, width, NAME, 2);
	pdf.text(name, { x, y: box.y + TEXT_AT.y }, { ...NAME, lineHeight: NAME_LINE_MM });
	// The lines below follow the name, so a one-line name leaves no gap.
	const subtitleY = box.y + TEXT_AT.y + Math.max(name.length, 1) * NAME_LINE_MM;
	pdf.text(pdf.wrap(label.subtitle ?? '', width, SUBTITLE, 1), { x, y: subtitleY }, SUBTITLE);
	const ruleY = subtitleY + 2.5;
	pdf.line({ x, y: ruleY }, { x: x + width * 0.6, y: ruleY }, { color: grey(200), width: 0.2 });
	if (isPriced(label.price)) pdf.text(formatUsd(label.price), { x, y: ruleY + 5 }, PRICE);

	const iconAt = ICON.inset + ICON.size;
	drawPackageIcon(pdf, box.x + box.width - iconAt, box.y + box.height - iconAt, ICON.size);
}

/** The label sheets as PDF bytes; refuses an empty list. */
export async function buildQrLabelsPdf(
	labels: readonly QrLabel[],
	options: { fonts?: FontLoader } = {}
): Promise<Uint8Array> {
	if (!labels.length) throw new Error('No hay etiquetas para imprimir');
	const pdf = await createPdf({
		pageSize: LABEL_SHEET.page,
		title: 'Etiquetas QR',
		fonts: options.fonts
	});
	for (const page of labelPages(labels)) {
		pdf.addPage();
		for (const { item, box } of page) await drawLabel(pdf, item, box);
	}
	return pdf.save();
}

/** `EtiquetasQR_{YYYY-MM-DD}.pdf`, or `EtiquetasQR_Presentaciones_…` for a product's packs. */
export function qrLabelsFileName(kind: 'productos' | 'presentaciones', now = new Date()): string {
	const prefix = kind === 'presentaciones' ? 'EtiquetasQR_Presentaciones' : 'EtiquetasQR';
	return `${prefix}_${caracasDay(now)}.pdf`;
}

/** A label's price as lists show it: "$1,50", or "Sin precio". */
export const labelPriceText = (price: number | null | undefined): string =>
	isPriced(price) ? formatUsd(price) : 'Sin precio';
