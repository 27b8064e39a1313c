// The restaurant's receipt, and its bill before payment.
import { toBs } from '$lib/core/money';
import { lineSubtotal } from '$lib/sales/pricing/cart-money';
import { ReceiptDocument } from './escpos-document';
import { leftColumn, wrap } from './escpos-lines';
import { bs, quantity, toPrintable, usd } from './escpos-text';
import { changeDue, printPayments } from './payment-lines';
import { receiptDateTime } from './receipt-time';
import type { ReceiptLayout, RestaurantReceiptData, RestaurantReceiptItem } from './receipt-types';
import { orderNumber, takeawayLabel } from './service-labels';

const DEFAULT_BUSINESS = 'Negova Food';
const DEFAULT_FOOTER = 'Gracias por su visita';
const MIN_NAME = 4;

function itemLine(item: RestaurantReceiptItem, width: number): string {
	const count = `${quantity(item.cantidad)}x`;
	const amount = usd(lineSubtotal(item.cantidad, item.precio_usd));
	const nameWidth = Math.max(MIN_NAME, width - count.length - amount.length - 2);
	return `${count} ${leftColumn(item.nombre, nameWidth)} ${amount}`;
}

const isUnpaidBill = (data: RestaurantReceiptData) =>
	data.es_cuenta_pendiente === true || data.tipo_cobro === 'cuenta_pendiente';

function header(doc: ReceiptDocument, data: RestaurantReceiptData): void {
	const negocio = toPrintable(data.negocio_nombre?.trim() || DEFAULT_BUSINESS);
	const half = Math.floor(doc.width / 2);
	doc.align('center').bold(true).doubleWidth(true).line(negocio.slice(0, half));
	doc.doubleWidth(false).bold(false);
	if (data.encabezado_extra?.trim()) doc.lines(wrap(data.encabezado_extra, doc.width));
	doc.line(receiptDateTime(data.hora));
	if (isUnpaidBill(data))
		doc.bold(true).doubleWidth(true).line('*** CUENTA ***').doubleWidth(false);
	doc.bold(true);
	const takeaway = takeawayLabel(data.tipo);
	if (takeaway) {
		doc.line(takeaway);
		if (data.cliente_nombre?.trim()) doc.line(data.cliente_nombre.trim());
	} else if (data.mesa_nombre?.trim()) {
		doc.line(data.mesa_nombre.trim());
	}
	const numero = orderNumber(data);
	if (numero) doc.line(`Comanda ${numero}`);
	doc.bold(false).align('left').rule();
}

function creditCustomer(doc: ReceiptDocument, data: RestaurantReceiptData): void {
	const cliente = data.cliente_credito;
	doc.align('center').bold(true).line('*** VENTA A CREDITO ***').bold(false).align('left');
	if (cliente?.nombre?.trim()) doc.line(`Cliente: ${cliente.nombre.trim()}`);
	if (cliente?.cedula?.trim()) doc.line(`Cedula:  ${cliente.cedula.trim()}`);
	if (cliente?.telefono?.trim()) doc.line(`Telf:    ${cliente.telefono.trim()}`);
	doc.rule();
}

function totals(doc: ReceiptDocument, data: RestaurantReceiptData): void {
	doc.rule().align('right');
	const extras: [string, number | undefined, string][] = [
		['Subtotal:', data.subtotal_usd, ''],
		['Descuento:', data.descuento_usd, '-'],
		['Delivery:', data.delivery_usd, ''],
		['Propina:', data.propina_usd, '']
	];
	for (const [label, amount, sign] of extras) {
		if (amount !== undefined && amount > 0) doc.labelValue(label, `${sign}${usd(amount)}`);
	}
	doc.bold(true).doubleWidth(true);
	doc.labelValue('TOTAL:', usd(data.total_usd), Math.floor(doc.width / 2));
	doc.doubleWidth(false).bold(false);
	const rate = data.tasa_bs ?? 0;
	if (rate > 0) doc.labelValue('Total Bs.:', bs(toBs(data.total_usd, rate) ?? 0));
}

function settlement(doc: ReceiptDocument, data: RestaurantReceiptData, credit: boolean): void {
	if (isUnpaidBill(data) || credit) {
		doc.rule().align('center').bold(true).line('PENDIENTE DE COBRO').bold(false);
		return;
	}
	const pagos = data.pagos ?? [];
	if (pagos.length === 0) return;
	doc.rule();
	printPayments(doc, pagos);
	const change = changeDue(pagos, data.total_usd);
	if (change === 0) return;
	doc.rule().labelValue('Vuelto USD:', usd(change));
	const rate = data.tasa_bs ?? 0;
	if (rate > 0) doc.labelValue('Vuelto Bs.:', bs(toBs(change, rate) ?? 0));
}

export function buildRestaurantReceipt(
	data: RestaurantReceiptData,
	layout: ReceiptLayout
): Uint8Array {
	const doc = new ReceiptDocument(layout);
	const credit = data.tipo_cobro === 'credito';
	header(doc, data);
	if (credit) creditCustomer(doc, data);
	for (const item of data.items) doc.line(itemLine(item, doc.width));
	totals(doc, data);
	settlement(doc, data, credit);
	doc.align('center').line(data.ticket_pie?.trim() || DEFAULT_FOOTER);
	return doc.end();
}
