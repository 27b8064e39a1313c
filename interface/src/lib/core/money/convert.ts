import { CENT_DECIMALS, divideHalfUp, fromScaled, RATE_DECIMALS, toScaled } from './decimal';

const ONE_RATE = 10n ** BigInt(RATE_DECIMALS);
const cents = (amount: number) => toScaled(amount, CENT_DECIMALS);
const rateUnits = (rate: number) => toScaled(rate, RATE_DECIMALS);
const usable = (...values: number[]) => values.every(Number.isFinite);

// A divisor too small to reach the scale (a rate of 0.00001) is no rate at all.
function divided(n: bigint, d: bigint, decimals: number): number | null {
	return d > 0n ? fromScaled(divideHalfUp(n, d), decimals) : null;
}

/** Bolívares for a foreign amount (dollars, or euros with the euro rate), to the cent; null without a rate. */
export function toBs(amount: number, rate: number): number | null {
	if (!(rate > 0) || !usable(amount, rate)) return null;
	const units = rateUnits(rate);
	return units > 0n ? divided(cents(amount) * units, ONE_RATE, CENT_DECIMALS) : null;
}

/** The foreign amount for bolívares, to the cent; null without a rate. */
export function fromBs(bs: number, rate: number): number | null {
	if (!(rate > 0) || !usable(bs, rate)) return null;
	return divided(cents(bs) * ONE_RATE, rateUnits(rate), CENT_DECIMALS);
}

/** A foreign amount quoted at one rate, in foreign money at another: amount × quoted ÷ other. */
export function atOtherRate(amount: number, quoted: number, other: number): number | null {
	if (!(quoted > 0) || !(other > 0) || !usable(amount, quoted, other)) return null;
	return divided(cents(amount) * rateUnits(quoted), rateUnits(other), CENT_DECIMALS);
}

/** The rate two amounts imply (Bs ÷ USD), to 4 decimals; null when the dollar side is not above 0. */
export function rateFromAmounts(bs: number, usd: number): number | null {
	if (!(usd > 0) || !usable(bs, usd)) return null;
	return divided(cents(bs) * ONE_RATE, cents(usd), RATE_DECIMALS);
}
