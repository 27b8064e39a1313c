// A dollar amount and its bolívar twin, and the margin between price and cost.
import { fromBs, parseTypedAmount, roundToCents, toBs } from '$lib/core/money';
import { amountText, readAmount } from './amounts';

/**
 * The bolívar text for a typed dollar amount at `rate`; null leaves the twin as it is
 * (no rate, or the dollar text is not a number).
 */
export function pairedBs(usdText: string, rate: number): string | null {
	const usd = readAmount(usdText);
	const bs = usd === null ? null : toBs(usd, rate);
	return bs === null ? null : amountText(bs);
}

/** The dollar text for a typed bolívar amount at `rate`; null leaves the twin as it is. */
export function pairedUsd(bsText: string, rate: number): string | null {
	const bs = readAmount(bsText);
	const usd = bs === null ? null : fromBs(bs, rate);
	return usd === null ? null : amountText(usd);
}

/** The markup on cost in percent, (price − cost) ÷ cost × 100; null unless both are above 0. */
export function marginPct(price: number | null, cost: number | null): number | null {
	if (price === null || cost === null || !(price > 0) || !(cost > 0)) return null;
	return ((price - cost) / cost) * 100;
}

export type MarginTone = 'red' | 'amber' | 'green';

export function marginTone(pct: number): MarginTone {
	if (pct < 0) return 'red';
	return pct < 15 ? 'amber' : 'green';
}

export const MARGIN_TONE_CLASS: Record<MarginTone, string> = {
	red: 'text-red-600',
	amber: 'text-amber-600',
	green: 'text-green-600'
};

/** "Ganancia por Unidad:" (or per measure unit): price − cost in cents. */
export const profitPerUnit = (price: number, cost: number): number => roundToCents(price - cost);

/** The margin field takes digits and one decimal separator; later separators are dropped. */
export function marginTyped(text: string): string {
	let separatorSeen = false;
	let out = '';
	for (const ch of text) {
		if (/[0-9]/.test(ch)) out += ch;
		else if ((ch === ',' || ch === '.') && !separatorSeen) {
			separatorSeen = true;
			out += ch;
		}
	}
	return out;
}

/**
 * The dollar price a target margin gives, cost × (1 + m ÷ 100) to the cent; null while the
 * margin is not a positive number or there is no cost. Worked on whole cents so a half cent
 * (1,15 at 50% = 1,725) rounds up as written.
 */
export function priceForMargin(costUsd: number | null, marginText: string): number | null {
	const margin = parseTypedAmount(marginText);
	if (costUsd === null || !(costUsd > 0) || margin === null || !(margin > 0)) return null;
	const costCents = Math.round(costUsd * 100);
	return roundToCents((costCents * (100 + margin)) / 10000);
}
