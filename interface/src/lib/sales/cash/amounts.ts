// Amounts typed in the cash forms and the differences of a count, on exact cents.
import { roundToCents } from '$lib/core/money';
import { centsDifference } from '../pricing/cart-money';

/** A difference this small in size is no difference: the count is square. */
export const SQUARE_TOLERANCE = 0.009;

/** A typed amount as it is sent: what is not a number counts as 0; to the cent. */
export const typedAmount = (value: number | null): number =>
	value === null || !Number.isFinite(value) ? 0 : roundToCents(value);

/** declared − expected, each read to the cent, so 100.004 against 100 is exactly 0. */
export const cashDifference = (declared: number, expected: number): number =>
	centsDifference(declared, expected);

/** "+" before an amount above the tolerance; formatters already put "-" before negatives. */
export const signed = (value: number, format: (amount: number) => string): string =>
	`${value > SQUARE_TOLERANCE ? '+' : ''}${format(value)}`;
