import { CENT_DECIMALS, fromScaled, toScaled } from './decimal';

/**
 * Cents, halves up, as round(x × 100) ÷ 100 reads on paper, on the decimal the number was
 * written with: 1.005 → 1.01, -1.005 → -1 (towards +∞, like Math.round and the service).
 * Results are exact cents, never 1.0099999.
 */
export function roundToCents(value: number): number {
	return roundTo(value, CENT_DECIMALS);
}

/** The same half-up rule at any number of decimals (rates: 4; the re-pricing average: 3). */
export function roundTo(value: number, decimals: number): number {
	if (!Number.isFinite(value)) return value;
	return fromScaled(toScaled(value, decimals), decimals);
}
