// The form holds every number as the text typed; these read and show it.
import { formatNumber, parseTypedAmount, roundToCents } from '$lib/core/money';
import { centsText } from '$lib/ui';

/** A typed amount rounded to cents; null when the text is not a number. */
export function readAmount(text: string): number | null {
	const value = parseTypedAmount(text);
	return value === null ? null : roundToCents(value);
}

/** A typed amount when it reads above 0, else null. */
export function positiveAmount(text: string): number | null {
	const value = readAmount(text);
	return value !== null && value > 0 ? value : null;
}

/** A stored amount as the form shows it: two decimals, es-VE; empty when there is none. */
export function amountText(value: number | null | undefined): string {
	return typeof value === 'number' && Number.isFinite(value) ? formatNumber(value) : '';
}

/** On leaving a field: its text again with two decimals when it reads as a number. */
export function reformatAmount(text: string): string {
	const value = readAmount(text);
	return value === null ? text : amountText(value);
}

/** The whole cents a cents-entry field starts from; 0 for empty or unreadable text. */
export function amountCents(text: string): number {
	const value = readAmount(text);
	return value === null ? 0 : Math.round(value * 100);
}

/** What a cents-entry field leaves in the form: empty for 0, else two decimals. */
export function centsAmountText(cents: number): string {
	return centsText(cents, (amount) => formatNumber(amount));
}

/** A stored count or quantity as typed text; never grouped, so reading it back gives it again. */
export function quantityText(value: number | null | undefined): string {
	return typeof value === 'number' && Number.isFinite(value) ? String(value).replace('.', ',') : '';
}

/** A whole count typed in the form: 0 when the text is not a number or is negative. */
export function wholeOrZero(text: string): number {
	const value = parseTypedAmount(text);
	return value === null || value < 0 ? 0 : Math.trunc(value);
}
