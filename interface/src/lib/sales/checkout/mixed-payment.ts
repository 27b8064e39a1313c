// A mixed payment: rows typed in dollars or bolívares, checked against the bolívar total.
import type { PagoVenta } from '$lib/core/api';
import { formatBs, formatNumber, fromBs, roundToCents, toBs } from '$lib/core/money';
import type { MixedPaymentRow } from '../new-sale/sale-draft';
import { parseSaleAmount } from '../pricing';
import { sumCents } from '../pricing/cart-money';
import { isCash, isDollarMethod, NO_RATE_MESSAGE } from './method-rules';

/** Bolívars of slack: change in cash covers a surplus, rounding covers a small gap. */
const TOLERANCE = 0.5;

const typedAmount = (row: MixedPaymentRow) => parseSaleAmount(row.monto_bs) ?? 0;

/** What the row is worth in bolívares: dollar methods at the rate, the rest as typed. */
function rowBs(row: MixedPaymentRow, rate: number): number {
	const amount = typedAmount(row);
	return isDollarMethod(row.metodo) ? (toBs(amount, rate) ?? 0) : amount;
}

export interface MixedSummary {
	totalBs: number;
	rate: number;
	distributed: number;
	missing: number;
	surplus: number;
	/** What the rows other than cash add up to, in bolívares. */
	nonCash: number;
	/** Some cash row has an amount: a surplus is then change. */
	cashFilled: boolean;
	repeated: boolean;
	complete: boolean;
	valid: boolean;
}

export function mixedSummary(
	rows: readonly MixedPaymentRow[],
	totalBs: number,
	rate: number
): MixedSummary {
	const distributed = sumCents(rows.map((r) => rowBs(r, rate)));
	const nonCash = sumCents(rows.filter((r) => !isCash(r.metodo)).map((r) => rowBs(r, rate)));
	const cashFilled = rows.some((r) => isCash(r.metodo) && typedAmount(r) > 0);
	const methods = rows.map((r) => r.metodo);
	const repeated = new Set(methods).size !== methods.length;
	const complete = rows.length >= 2 && rows.every((r) => r.metodo !== '' && typedAmount(r) > 0);
	const balanced = cashFilled
		? nonCash <= totalBs + TOLERANCE && distributed >= totalBs - TOLERANCE
		: Math.abs(distributed - totalBs) < TOLERANCE;
	return {
		totalBs,
		rate,
		distributed,
		missing: roundToCents(Math.max(0, totalBs - distributed)),
		surplus: roundToCents(Math.max(0, distributed - totalBs)),
		nonCash,
		cashFilled,
		repeated,
		complete,
		// Without a rate nothing typed in bolívares can be weighed against the sale.
		valid: rate > 0 && complete && !repeated && balanced
	};
}

/** Why registration refuses this payment, in the order it checks; null when it is accepted. */
export function mixedError(s: MixedSummary): string | null {
	if (!(s.rate > 0)) return NO_RATE_MESSAGE;
	if (s.repeated) return 'No puedes repetir los métodos de pago en un pago mixto';
	if (s.valid) return null;
	if (!s.cashFilled && Math.abs(s.distributed - s.totalBs) >= TOLERANCE) {
		return `El total en Bs. (${formatNumber(s.distributed)}) no coincide con el total de la venta (${formatNumber(s.totalBs)})`;
	}
	if (s.cashFilled && s.distributed < s.totalBs - TOLERANCE) {
		return `El total pagado (${formatBs(s.distributed)}) no cubre el total de la venta (${formatBs(s.totalBs)})`;
	}
	if (s.cashFilled && s.nonCash > s.totalBs + TOLERANCE) {
		return 'El monto en métodos electrónicos supera el total a cobrar';
	}
	return 'Completa todos los métodos y montos del pago mixto';
}

export interface MixedStatus {
	distributed: string;
	note: string | null;
	tone: 'ok' | 'pending' | 'refused';
}

/** The line under the rows; it only promises change for a payment registration accepts. */
export function mixedStatus(s: MixedSummary): MixedStatus {
	const distributed = `Distribuido: ${formatBs(s.distributed)}`;
	if (s.repeated) return { distributed, note: 'Métodos repetidos', tone: 'refused' };
	if (s.missing > TOLERANCE) {
		return { distributed, note: `Falta: ${formatBs(s.missing)}`, tone: 'pending' };
	}
	if (s.valid && s.cashFilled && s.surplus > TOLERANCE) {
		return { distributed, note: `✓ Vuelto: ${formatBs(s.surplus)}`, tone: 'ok' };
	}
	if (s.valid) return { distributed, note: '✓ Completo', tone: 'ok' };
	return { distributed, note: mixedError(s), tone: 'refused' };
}

/** The amount that fills row `index` up to the total, in its own currency; null when none is missing. */
export function missingFor(
	rows: readonly MixedPaymentRow[],
	index: number,
	s: MixedSummary
): number | null {
	const row = rows[index];
	if (!row || typedAmount(row) > 0 || !(s.missing > TOLERANCE)) return null;
	const others = sumCents(rows.filter((_, i) => i !== index).map((r) => rowBs(r, s.rate)));
	const missingBs = roundToCents(Math.max(0, s.totalBs - others));
	return isDollarMethod(row.metodo) ? (fromBs(missingBs, s.rate) ?? 0) : missingBs;
}

/** The rows as the sale records them: every amount in dollars, to the cent. */
export function mixedPagos(rows: readonly MixedPaymentRow[], rate: number): PagoVenta[] {
	return rows.map((row) => {
		const amount = typedAmount(row);
		const pago: PagoVenta = {
			metodo: row.metodo,
			monto_usd: isDollarMethod(row.metodo) ? roundToCents(amount) : (fromBs(amount, rate) ?? 0)
		};
		const referencia = row.referencia.trim();
		if (referencia) pago.referencia = referencia;
		return pago;
	});
}
