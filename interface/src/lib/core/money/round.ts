/**
 * Cents, halves up, as round(x × 100) ÷ 100 reads on paper. Binary doubles cannot hold 1.005
 * exactly (it is 1.00499…), so the rounding works on the shortest decimal text of the number,
 * the digits a person or the service wrote: 1.005 → 1.01, -1.005 → -1 (towards +∞, like
 * Math.round and the service's to_cents). Results are exact cents, never 1.0099999.
 */
export function roundToCents(value: number): number {
	return roundTo(value, 2);
}

/** The same half-up rule at any number of decimals (rates: 4; the re-pricing average: 3). */
export function roundTo(value: number, decimals: number): number {
	if (!Number.isFinite(value) || value === 0) return value === 0 ? 0 : value;
	const text = Math.abs(value).toExponential();
	const e = text.indexOf('e');
	const digits = text.slice(0, e).replace('.', '');
	const exponent = Number(text.slice(e + 1));
	// |value| × 10^decimals = digits × 10^shift
	const shift = exponent - (digits.length - 1) + decimals;
	let scaled: number;
	if (shift >= 0) {
		scaled = Number(digits) * 10 ** shift;
	} else {
		const cut = digits.length + shift;
		const whole = cut > 0 ? Number(digits.slice(0, cut)) : 0;
		const rest = cut > 0 ? digits.slice(cut) : digits.padStart(-shift, '0');
		const half = '5'.padEnd(rest.length, '0');
		const above = rest > half;
		const exactlyHalf = rest === half;
		scaled = whole + (above || (exactlyHalf && value > 0) ? 1 : 0);
	}
	const result = scaled / 10 ** decimals;
	return value < 0 ? (result === 0 ? 0 : -result) : result;
}
