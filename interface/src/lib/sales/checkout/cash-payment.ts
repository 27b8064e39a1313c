// A single cash payment: the received amount, the change and whether it covers the total.
import { formatNumber, fromBs, roundToCents, toBs } from '$lib/core/money';
import { parseSaleAmount } from '../pricing';

/** Short by less than a cent still covers the total. */
const TOLERANCE = 0.01;

export interface CashTotals {
	totalUsd: number;
	totalBs: number;
}

/** Bolívar cash is checked against the bolívar total when lines may be adjusted in bolívares. */
const checkedInBs = (metodo: string, allowBs: boolean) => metodo === 'efectivo_bs' && allowBs;

/**
 * What the received field shows until the person types: the dollar total for `efectivo`, the
 * bolívar total for `efectivo_bs` when lines may be adjusted; empty otherwise.
 */
export function receivedDefault(metodo: string, totals: CashTotals, allowBs: boolean): string {
	if (metodo === 'efectivo') return totals.totalUsd > 0 ? formatNumber(totals.totalUsd) : '';
	return checkedInBs(metodo, allowBs) ? formatNumber(totals.totalBs) : '';
}

/** The field's placeholder: the total it expects. */
export const receivedPlaceholder = (metodo: string, totals: CashTotals): string =>
	formatNumber(metodo === 'efectivo_bs' ? totals.totalBs : totals.totalUsd);

export interface CashStatus {
	/** The received amount in dollars; 0 when nothing parses or, in bolívares, without a rate. */
	receivedUsd: number;
	changeUsd: number;
	changeBs: number;
	insufficient: boolean;
}

export function cashStatus(
	metodo: string,
	typed: string,
	rate: number,
	totals: CashTotals,
	allowBs: boolean
): CashStatus {
	const amount = parseSaleAmount(typed) ?? 0;
	const receivedUsd = metodo === 'efectivo_bs' ? (fromBs(amount, rate) ?? 0) : amount;
	const changeUsd = roundToCents(Math.max(0, receivedUsd - totals.totalUsd));
	const short = checkedInBs(metodo, allowBs)
		? amount < totals.totalBs - TOLERANCE
		: receivedUsd < totals.totalUsd - TOLERANCE;
	return {
		receivedUsd,
		changeUsd,
		changeBs: toBs(changeUsd, rate) ?? 0,
		insufficient: typed.trim() !== '' && receivedUsd > 0 && short
	};
}
