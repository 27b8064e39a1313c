// The kitchen ticket (comanda) of the restaurant.
import { ReceiptDocument } from './escpos-document';
import { wrap } from './escpos-lines';
import { quantity } from './escpos-text';
import { receiptDateTime } from './receipt-time';
import type {
	KitchenTicketData,
	KitchenTicketItem,
	ModifierSelection,
	ReceiptLayout,
	StationFilter
} from './receipt-types';
import { orderNumber, takeawayLabel } from './service-labels';

function ofStation(filter: StationFilter | undefined) {
	const wanted = filter?.estacion_filtro ?? 'todas';
	if (wanted === 'todas') return () => true;
	if (wanted === 'sin_estacion') return (item: KitchenTicketItem) => !item.estacion_id;
	return (item: KitchenTicketItem) => item.estacion_id === wanted;
}

function title(data: KitchenTicketData, filter: StationFilter | undefined): string {
	if (data.es_adicion) return '*** ADICION ***';
	const station = filter?.estacion_filtro !== 'todas' ? filter?.estacion_nombre_filtro?.trim() : '';
	return station ? `*** ${station.toUpperCase()} ***` : '*** COCINA ***';
}

function tableLine(data: KitchenTicketData): string | null {
	const takeaway = takeawayLabel(data.tipo);
	if (takeaway) return takeaway;
	const mesa = data.mesa_nombre?.trim();
	if (!mesa) return data.tipo === 'mesa' ? 'Mesa' : null;
	return /^mesa/i.test(mesa) ? mesa : `Mesa: ${mesa}`;
}

const isPaid = (selection: ModifierSelection) => (selection.precio_extra ?? 0) > 0;

/** Options grouped under their modifier's name, in the order the groups first appear. */
function modifierLines(selections: readonly ModifierSelection[]): string[] {
	const groups = new Map<string, ModifierSelection[]>();
	for (const selection of selections) {
		const name = selection.modificador?.trim() ?? '';
		groups.set(name, [...(groups.get(name) ?? []), selection]);
	}
	return [...groups].flatMap(([name, chosen]) => {
		const indent = name ? '      ' : '    ';
		const lines = name ? [`    * ${name}:`] : [];
		for (const option of chosen) {
			const subs = option.sub_selecciones ?? [];
			const free = subs.filter((sub) => !isPaid(sub)).map((sub) => sub.opcion);
			lines.push(`${indent}-> ${option.opcion}${free.length ? ` (${free.join(', ')})` : ''}`);
			for (const sub of subs.filter(isPaid)) lines.push(`${indent}  + ${sub.opcion}`);
		}
		return lines;
	});
}

function printItem(doc: ReceiptDocument, item: KitchenTicketItem): void {
	doc
		.bold(true)
		.line(`${quantity(item.cantidad)}x  ${item.nombre}`)
		.bold(false);
	doc.lines(modifierLines(item.modificadores_seleccionados ?? []));
	const note = (item.nota ?? item.notas)?.trim();
	if (note) doc.line(`    >> ${note}`);
}

/** The ticket for the kitchen; null when the station this device serves has nothing in it. */
export function buildKitchenTicket(
	data: KitchenTicketData,
	layout: ReceiptLayout,
	filter?: StationFilter
): Uint8Array | null {
	const wanted = ofStation(filter);
	const items = data.items.filter(wanted);
	const voided = (data.items_anulados ?? []).filter(wanted);
	if (items.length === 0 && voided.length === 0) return null;

	const doc = new ReceiptDocument(layout).align('center');
	const negocio = data.negocio_nombre?.trim();
	if (negocio) doc.bold(true).lines(wrap(negocio.toUpperCase(), doc.width)).bold(false);
	if (data.encabezado_extra?.trim()) doc.lines(wrap(data.encabezado_extra, doc.width));
	doc.bold(true).doubleWidth(true).line(title(data, filter)).doubleWidth(false);
	const table = tableLine(data);
	if (table) doc.line(table);
	if (data.cliente_nombre?.trim()) doc.line(data.cliente_nombre.trim());
	const numero = orderNumber(data);
	if (numero) doc.line(`Comanda ${numero}`);
	doc.bold(false).line(receiptDateTime(data.hora)).align('left').rule('=');

	for (const item of items) printItem(doc, item);
	doc.rule('=');
	if (voided.length > 0) {
		doc.align('center').bold(true).line('** ANULADOS **').bold(false).align('left');
		for (const item of voided) doc.line(`${quantity(item.cantidad)}x  ${item.nombre}`);
		doc.rule('=');
	}
	return doc.end();
}
