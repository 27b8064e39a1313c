/**
 * Exact decimal arithmetic on scaled integers. A number is read as the decimal it was written
 * with (its shortest text: 1.005 is 1.005, not the binary 1.00499…), products and quotients are
 * exact, and only the result is rounded: halves go up, towards +∞, like Math.round and the
 * service. Amounts are held to cents and rates to 4 decimals.
 */

export const CENT_DECIMALS = 2;
export const RATE_DECIMALS = 4;

const TEN = 10n;

/** `value` × 10^decimals, rounded half up to a whole number; `value` must be finite. */
export function toScaled(value: number, decimals: number): bigint {
	if (value === 0) return 0n;
	const text = Math.abs(value).toExponential();
	const e = text.indexOf('e');
	const digits = BigInt(text.slice(0, e).replace('.', ''));
	const digitCount = e - (text.includes('.') ? 1 : 0);
	// |value| × 10^decimals = digits × 10^shift
	const shift = Number(text.slice(e + 1)) - (digitCount - 1) + decimals;
	const magnitude = shift >= 0 ? digits * TEN ** BigInt(shift) : digits;
	const divisor = shift >= 0 ? 1n : TEN ** BigInt(-shift);
	return divideHalfUp(value < 0 ? -magnitude : magnitude, divisor);
}

/** n ÷ d rounded half up (towards +∞); d must be positive. */
export function divideHalfUp(n: bigint, d: bigint): bigint {
	const twice = 2n * n + d;
	const twiceD = 2n * d;
	// BigInt division truncates towards zero; floor it.
	const q = twice / twiceD;
	return twice % twiceD !== 0n && twice < 0n ? q - 1n : q;
}

/** The scaled integer back as a number (exact for anything below 2^53 units of the scale). */
export function fromScaled(scaled: bigint, decimals: number): number {
	const result = Number(scaled) / 10 ** decimals;
	return result === 0 ? 0 : result;
}
