import { atOtherRate, formatNumber, roundToCents, toBs } from '$lib/core/money';
import { CALC_RATE_KEYS, type CalcRateKey } from './calc-rates';

type Values = Record<CalcRateKey, number>;

/** The rates "Comparar con" offers: those with a value, neither the custom one nor A. */
export function compareChips(values: Values, a: CalcRateKey): CalcRateKey[] {
	return CALC_RATE_KEYS.filter((key) => key !== 'custom' && key !== a && values[key] > 0);
}

/** B as chosen, or the first other rate with a value when it equals A; null when none has one. */
export function effectiveB(values: Values, a: CalcRateKey, b: CalcRateKey): CalcRateKey | null {
	if (b !== a && b !== 'custom' && values[b] > 0) return b;
	return compareChips(values, a)[0] ?? null;
}

export interface Comparison {
	/** Bolívares the quote means: amount × A, to the cent. */
	bs: number;
	/** Dollars those bolívares are at rate B: amount × A ÷ B, to the cent. */
	equivalent: number;
	difference: number;
	verdict: string;
}

/** Amount quoted at rate A against rate B; null when either rate is missing. */
export function compareRates(amount: number, rateA: number, rateB: number): Comparison | null {
	const bs = toBs(amount, rateA);
	const equivalent = atOtherRate(amount, rateA, rateB);
	if (bs === null || equivalent === null) return null;
	const difference = roundToCents(amount - equivalent);
	let verdict = 'Tasas iguales';
	if (difference < 0) verdict = `$ ${formatNumber(-difference)} más caro`;
	else if (difference > 0) verdict = `$ ${formatNumber(difference)} más barato`;
	return { bs, equivalent, difference, verdict };
}
