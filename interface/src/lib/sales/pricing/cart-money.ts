/**
 * The cart's money steps on exact decimals: a quantity is read to 3 decimals, a price to cents,
 * a percentage to 4 decimals, and only each result is rounded to cents, half up. The cases of
 * contract/money-cases.json pin every step for both sides.
 */
import { CENT_DECIMALS, divideHalfUp, fromScaled, toScaled } from '$lib/core/money/decimal';
import { toBs } from '$lib/core/money';

const QUANTITY_DECIMALS = 3;
const PERCENT_DECIMALS = 4;
const ONE_QUANTITY = 10n ** BigInt(QUANTITY_DECIMALS);
/** 100 % in percentage units. */
const WHOLE_PERCENT = 100n * 10n ** BigInt(PERCENT_DECIMALS);

const toCents = (amount: number): bigint => toScaled(amount, CENT_DECIMALS);
const fromCents = (cents: bigint): number => fromScaled(cents, CENT_DECIMALS);

/** A percentage kept within 0–100; what is not a number counts as 0. */
export function clampPercent(value: number): number {
	if (!Number.isFinite(value)) return 0;
	return Math.min(100, Math.max(0, value));
}

const percentUnits = (pct: number) => toScaled(clampPercent(pct), PERCENT_DECIMALS);

/** quantity × unit price, to the cent. */
export function lineSubtotal(quantity: number, unitPrice: number): number {
	return fromCents(
		divideHalfUp(toScaled(quantity, QUANTITY_DECIMALS) * toCents(unitPrice), ONE_QUANTITY)
	);
}

/** price × (1 − pct ÷ 100), to the cent, the percentage clamped to 0–100. */
export function percentPrice(price: number, pct: number): number {
	return fromCents(
		divideHalfUp(toCents(price) * (WHOLE_PERCENT - percentUnits(pct)), WHOLE_PERCENT)
	);
}

/** price × pct ÷ 100, to the cent, the percentage clamped to 0–100. */
export function percentOf(price: number, pct: number): number {
	return fromCents(divideHalfUp(toCents(price) * percentUnits(pct), WHOLE_PERCENT));
}

/** A price-inclusive subtotal split into its taxable base and VAT; the rate clamped to 0–100. */
export function vatInclusiveSplit(
	subtotal: number,
	ratePct: number
): { base: number; iva: number } {
	const total = toCents(subtotal);
	const rate = percentUnits(ratePct);
	if (rate === 0n) return { base: fromCents(total), iva: 0 };
	const base = divideHalfUp(total * WHOLE_PERCENT, WHOLE_PERCENT + rate);
	return { base: fromCents(base), iva: fromCents(total - base) };
}

/** Dollars in bolívares at the rate, to the cent; 0 without a rate. */
export const bsAtRate = (usd: number, rate: number): number => toBs(usd, rate) ?? 0;

/** The exact sum of amounts, each read to the cent. */
export const sumCents = (amounts: readonly number[]): number =>
	fromCents(amounts.reduce((sum, amount) => sum + toCents(amount), 0n));

/** a − b on cents. */
export const centsDifference = (a: number, b: number): number => fromCents(toCents(a) - toCents(b));
