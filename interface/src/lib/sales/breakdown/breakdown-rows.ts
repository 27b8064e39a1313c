// The rows and totals of a shift's sales by payment method.
import type { VentasCalculadas } from '$lib/core/api';
import { roundToCents } from '$lib/core/money';
import { sumCents } from '../pricing/cart-money';

export const BREAKDOWN_TITLE = 'Desglose de Ventas de la Jornada';

export type BreakdownCurrency = 'usd' | 'bs';

export interface BreakdownRow {
	label: string;
	amount: number;
	currency: BreakdownCurrency;
}

export interface BreakdownTotals {
	divisa: number;
	efectivoBs: number;
	digitalBs: number;
}

type Metodo = keyof VentasCalculadas;

/** An amount of the record; a missing or unreadable one (older records) counts as 0. */
function amountOf(ventas: Partial<VentasCalculadas>, metodo: Metodo): number {
	const value = ventas[metodo];
	return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

const above0 = (amount: number) => roundToCents(amount) > 0;

/**
 * What "DÉBITO" and "OTRO" show: with debit amounts, each its own; without them, sales recorded
 * as "otros" are the debit ones and there is no "OTRO" row.
 */
function debitAndOther(ventas: Partial<VentasCalculadas>): { debito: number; otro: number } {
	const hasDebit = above0(amountOf(ventas, 'debito_usd')) || above0(amountOf(ventas, 'debito_bs'));
	return hasDebit
		? { debito: amountOf(ventas, 'debito_bs'), otro: amountOf(ventas, 'otros_bs') }
		: { debito: amountOf(ventas, 'otros_bs'), otro: 0 };
}

/** The rows above 0, in the order the block lists them. */
export function breakdownRows(ventas: Partial<VentasCalculadas>): BreakdownRow[] {
	const { debito, otro } = debitAndOther(ventas);
	const bs = (label: string, metodo: Metodo): BreakdownRow => ({
		label,
		amount: amountOf(ventas, metodo),
		currency: 'bs'
	});
	const usd = (label: string, metodo: Metodo): BreakdownRow => ({
		label,
		amount: amountOf(ventas, metodo),
		currency: 'usd'
	});
	const rows: BreakdownRow[] = [
		usd('DIVISA', 'efectivo_usd'),
		bs('EFECTIVO BS', 'efectivo_bs'),
		{ label: 'DÉBITO', amount: debito, currency: 'bs' },
		bs('PAGO MÓVIL', 'pago_movil_bs'),
		bs('TRANSFERENCIA', 'transferencia_bs'),
		bs('CRÉDITO', 'credito_bs'),
		bs('CASHEA', 'cashea_bs'),
		bs('BioPago', 'biopago_bs'),
		usd('ZELLE', 'zelle_usd'),
		usd('BINANCE', 'binance_usd'),
		{ label: 'OTRO', amount: otro, currency: 'bs' }
	];
	return rows.filter((row) => above0(row.amount));
}

/** The three totals under the rows, summed on cents. */
export function breakdownTotals(ventas: Partial<VentasCalculadas>): BreakdownTotals {
	const { debito, otro } = debitAndOther(ventas);
	const of = (...metodos: Metodo[]) => metodos.map((m) => amountOf(ventas, m));
	return {
		divisa: sumCents(of('efectivo_usd', 'zelle_usd', 'binance_usd')),
		efectivoBs: sumCents(of('efectivo_bs')),
		digitalBs: sumCents([
			debito,
			...of('pago_movil_bs', 'transferencia_bs', 'credito_bs', 'cashea_bs', 'biopago_bs'),
			otro
		])
	};
}
