// A dollar field and its bolívar twin, both cents-entry, kept at one rate.
import { centsAmountText } from '../amounts';
import { pairedBs, pairedUsd } from '../pricing';

export interface MoneyPairTexts {
	usd: string;
	bs: string;
}

export type MoneySide = keyof MoneyPairTexts;

/**
 * The pair after one of its fields took `cents`: that field's text, and the twin at `rate`.
 * Without a rate the twin stays as it was; emptying a field empties its twin, so the pair
 * never keeps a price for nothing.
 */
export function pairAfterTyping(
	pair: MoneyPairTexts,
	side: MoneySide,
	cents: number,
	rate: number
): MoneyPairTexts {
	const text = centsAmountText(cents);
	const other: MoneySide = side === 'usd' ? 'bs' : 'usd';
	const paired = side === 'usd' ? pairedBs(text, rate) : pairedUsd(text, rate);
	const twin = cents === 0 ? (rate > 0 ? '' : null) : paired;
	return { ...pair, [side]: text, [other]: twin ?? pair[other] };
}
