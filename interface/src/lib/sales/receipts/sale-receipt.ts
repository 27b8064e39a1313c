// The sale receipt of the Bluetooth printer.
import { toBs } from '$lib/core/money';
import { lineSubtotal } from '$lib/sales/pricing/cart-money';
import { ReceiptDocument } from './escpos-document';
import { leftColumn, pieces, rightColumn, wrap } from './escpos-lines';
import { bs, quantity, usd } from './escpos-text';
import { changeDue, printPayments } from './payment-lines';
import { receiptStamp } from './receipt-time';
import type { ReceiptLayout, SaleReceiptData, SaleReceiptItem } from './receipt-types';

export const DEFAULT_SALE_FOOTER = 'Gracias por su compra';

const QTY = 4;
const PRICE = 7;
const TOTAL = 8;

/**
 * Quantity, name, unit price and amount in their columns; when a figure does not fit its
 * column with a space before it, the name goes alone and the figures on a line of their own,
 * so no digit is lost.
 */
function itemLines(item: SaleReceiptItem, width: number): string[] {
	const nameWidth = width - QTY - PRICE - TOTAL;
	const qty = quantity(item.cantidad);
	const price = usd(item.precio_usd);
	const amount = usd(lineSubtotal(item.cantidad, item.precio_usd));
	const [first = '', ...rest] = pieces(item.nombre, nameWidth);
	const continued = rest.map((piece) => `${' '.repeat(QTY)}${piece}`);
	// Each figure needs a space before it; a short name leaves one before the unit price.
	const priceFits = price.length < PRICE || (price.length === PRICE && first.length < nameWidth);
	if (qty.length < QTY && priceFits && amount.length < TOTAL) {
		const head =
			leftColumn(qty, QTY) +
			leftColumn(first, nameWidth) +
			rightColumn(price, PRICE) +
			rightColumn(amount, TOTAL);
		return [head, ...continued];
	}
	return [
		`${' '.repeat(QTY)}${first}`,
		...continued,
		rightColumn(`${qty} x ${price} = ${amount}`, width)
	];
}

function header(doc: ReceiptDocument, data: SaleReceiptData): void {
	const { date, time } = receiptStamp(data.fecha_venta);
	doc.align('center').bold(true).lines(wrap(data.negocio_nombre.toUpperCase(), doc.width));
	doc.bold(false).line(`${date}  ${time}`).align('left').rule();
	const numero = data.numero_venta === null ? '------' : String(data.numero_venta).padStart(6, '0');
	doc.line(`Factura #: ${numero}`).line(`Fecha    : ${date} ${time}`);
	doc.line(`Condicion: ${data.tipo_cobro === 'credito' ? 'A credito' : 'Al contado'}`);
	if (data.cajero) doc.line(`Cajero   : ${data.cajero}`);
	if (data.cliente_nombre) doc.line(`Cliente  : ${data.cliente_nombre}`);
	doc.rule();
}

function items(doc: ReceiptDocument, data: SaleReceiptData): void {
	const nameWidth = doc.width - QTY - PRICE - TOTAL;
	doc.bold(true);
	doc.line(
		leftColumn('CANT', QTY) +
			leftColumn('DESCRIPCION', nameWidth) +
			rightColumn('P.U.', PRICE) +
			rightColumn('TOTAL', TOTAL)
	);
	doc.bold(false).rule();
	for (const item of data.items) doc.lines(itemLines(item, doc.width));
}

function totals(doc: ReceiptDocument, data: SaleReceiptData): void {
	doc.rule().align('right');
	if (data.iva_usd > 0 && data.base_imponible_usd > 0) {
		doc.labelValue('Base Imp.:', usd(data.base_imponible_usd));
	} else if (data.subtotal_usd > 0 && !(data.iva_usd > 0)) {
		doc.labelValue('Subtotal:', usd(data.subtotal_usd));
	}
	if (data.exento_usd > 0) doc.labelValue('Exento:', usd(data.exento_usd));
	if (data.iva_usd > 0) doc.labelValue('IVA:', usd(data.iva_usd));
	if (data.descuento_usd > 0) doc.labelValue('Descuento:', `-${usd(data.descuento_usd)}`);
	doc.bold(true).labelValue('TOTAL USD:', usd(data.total_usd)).bold(false);
	if (data.tasa_bs > 0) {
		const totalBs = data.total_bs ?? toBs(data.total_usd, data.tasa_bs) ?? 0;
		doc.labelValue('TOTAL Bs.:', bs(totalBs)).labelValue('Tasa:', bs(data.tasa_bs));
	}
}

function payments(doc: ReceiptDocument, data: SaleReceiptData): void {
	if (data.tipo_cobro === 'credito') {
		doc.rule().align('center').bold(true).line('A CREDITO - PENDIENTE DE COBRO').bold(false);
		if (data.monto_pendiente_usd !== undefined) {
			doc.align('left').labelValue('Pendiente:', usd(data.monto_pendiente_usd));
		}
		return;
	}
	if (data.pagos.length === 0) return;
	doc.rule();
	printPayments(doc, data.pagos);
	const change = changeDue(data.pagos, data.total_usd);
	if (change === 0) return;
	doc.align('right').labelValue('Vuelto:', usd(change));
	if (data.tasa_bs > 0) doc.labelValue('Vuelto Bs.:', bs(toBs(change, data.tasa_bs) ?? 0));
}

export function buildSaleReceipt(data: SaleReceiptData, layout: ReceiptLayout): Uint8Array {
	const doc = new ReceiptDocument(layout);
	header(doc, data);
	items(doc, data);
	totals(doc, data);
	payments(doc, data);
	doc.align('center').rule();
	doc.line(data.ticket_pie.trim() || DEFAULT_SALE_FOOTER).line('Con tecnologia de Negova App');
	return doc.end();
}
