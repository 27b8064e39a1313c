// The shift-closing report ("cierre de jornada"), amounts with es-VE grouping.
import { toBs } from '$lib/core/money';
import { centsDifference } from '$lib/sales/pricing/cart-money';
import { ReceiptDocument } from './escpos-document';
import { wrap } from './escpos-lines';
import { bsGrouped, toPrintable, usdGrouped } from './escpos-text';
import { receiptDateTime } from './receipt-time';
import type { ReceiptLayout, ShiftClosingData } from './receipt-types';

/** Amounts within half a cent of zero count as none. */
const NOTHING = 0.004;

const averageTicket = (data: ShiftClosingData) =>
	data.cantidad_cobradas > 0 ? data.total_usd / data.cantidad_cobradas : 0;

function header(doc: ReceiptDocument, data: ShiftClosingData): void {
	const negocio = toPrintable(data.negocio_nombre?.trim() ?? '');
	doc.align('center');
	if (negocio) {
		doc
			.bold(true)
			.doubleWidth(true)
			.line(negocio.slice(0, Math.floor(doc.width / 2)));
		doc.doubleWidth(false).bold(false);
	}
	if (data.encabezado_extra?.trim()) doc.lines(wrap(data.encabezado_extra, doc.width));
	doc.bold(true).line('*** CIERRE DE JORNADA ***');
	if (data.en_curso) doc.line('(CORTE PARCIAL - EN CURSO)');
	doc.bold(false).align('left').rule('=');
	doc.line(`Apertura : ${receiptDateTime(data.fecha_apertura)}`);
	doc.line(data.fecha_cierre ? `Cierre   : ${receiptDateTime(data.fecha_cierre)}` : 'En curso');
	doc.rule();
}

function salesSummary(doc: ReceiptDocument, data: ShiftClosingData): void {
	doc.bold(true).line('RESUMEN DE VENTAS').bold(false);
	doc.labelValue('Comandas cobradas:', String(data.cantidad_cobradas));
	if (data.cantidad_canceladas > 0) doc.labelValue('Canceladas:', String(data.cantidad_canceladas));
	doc.labelValue('Ticket promedio:', usdGrouped(averageTicket(data)));
	doc.align('right').bold(true).doubleWidth(true);
	doc.labelValue('TOTAL:', usdGrouped(data.total_usd), Math.floor(doc.width / 2));
	doc.doubleWidth(false).bold(false).align('left');
	const rate = data.tasa_bs ?? 0;
	if (rate > 0) doc.labelValue('Total Bs.:', bsGrouped(toBs(data.total_usd, rate) ?? 0));

	const methods = data.metodos_pago.filter((m) => m.usd > NOTHING || m.bs > NOTHING);
	if (methods.length === 0) return;
	doc.rule().bold(true).line('POR METODO DE PAGO').bold(false);
	for (const m of methods) {
		doc.labelValue(`${m.label}:`, m.usd > NOTHING ? usdGrouped(m.usd) : bsGrouped(m.bs));
	}
}

/** "Faltante", "Sobrante" or "Diferencia" with the amount without its sign. */
function difference(doc: ReceiptDocument, currency: string, amount: number, text: string): void {
	const word = amount < -NOTHING ? 'Faltante' : amount > NOTHING ? 'Sobrante' : 'Diferencia';
	doc.labelValue(`${word} ${currency}:`, text);
}

function cashCount(doc: ReceiptDocument, data: ShiftClosingData): void {
	doc.rule('=').bold(true).line('CUADRE DE CAJA (EFECTIVO)').bold(false);
	doc.labelValue('Inicial USD:', usdGrouped(data.monto_inicial_usd));
	doc.labelValue('Inicial Bs.:', bsGrouped(data.monto_inicial_bs));
	if (data.total_ingresos_usd > NOTHING || data.total_ingresos_bs > NOTHING) {
		doc.labelValue('+ Ingresos USD:', usdGrouped(data.total_ingresos_usd));
		doc.labelValue('+ Ingresos Bs.:', bsGrouped(data.total_ingresos_bs));
	}
	if (data.total_egresos_usd > NOTHING || data.total_egresos_bs > NOTHING) {
		doc.labelValue('- Egresos USD:', usdGrouped(data.total_egresos_usd));
		doc.labelValue('- Egresos Bs.:', bsGrouped(data.total_egresos_bs));
	}
	doc.rule().bold(true);
	doc.labelValue('Esperado USD:', usdGrouped(data.monto_esperado_usd));
	doc.labelValue('Esperado Bs.:', bsGrouped(data.monto_esperado_bs));
	doc.bold(false);

	const { monto_real_usd: realUsd, monto_real_bs: realBs } = data;
	if (realUsd === null || realUsd === undefined || realBs === null || realBs === undefined) return;
	doc.labelValue('Real USD:', usdGrouped(realUsd)).labelValue('Real Bs.:', bsGrouped(realBs));
	const diffUsd = data.diferencia_usd ?? centsDifference(realUsd, data.monto_esperado_usd);
	const diffBs = data.diferencia_bs ?? centsDifference(realBs, data.monto_esperado_bs);
	doc.rule().bold(true);
	difference(doc, 'USD', diffUsd, usdGrouped(Math.abs(diffUsd)));
	difference(doc, 'Bs.', diffBs, bsGrouped(Math.abs(diffBs)));
	doc.bold(false);
}

export function buildShiftClosingReport(data: ShiftClosingData, layout: ReceiptLayout): Uint8Array {
	const doc = new ReceiptDocument(layout);
	header(doc, data);
	salesSummary(doc, data);
	cashCount(doc, data);
	doc.rule('=');
	if (data.ticket_pie?.trim()) doc.align('center').line(data.ticket_pie.trim());
	return doc.end();
}
