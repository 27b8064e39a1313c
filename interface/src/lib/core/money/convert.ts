import { roundTo } from './round';

/** Bolívares for a foreign amount (dollars, or euros with the euro rate); null without a rate. */
export function toBs(amount: number, rate: number): number | null {
	return rate > 0 ? amount * rate : null;
}

/** The foreign amount for bolívares; null without a rate. */
export function fromBs(bs: number, rate: number): number | null {
	return rate > 0 ? bs / rate : null;
}

/** The rate two amounts imply (Bs ÷ USD), to 4 decimals; null when the dollar side is not above 0. */
export function rateFromAmounts(bs: number, usd: number): number | null {
	if (!(usd > 0) || !Number.isFinite(bs)) return null;
	return roundTo(bs / usd, 4);
}
