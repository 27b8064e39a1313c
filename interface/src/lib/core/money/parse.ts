/**
 * Two readings of typed numbers, on purpose kept apart: they disagree on a lone ".".
 *
 * - `parseCalculatorNumber` (calculator, rates): a lone "." groups thousands, so "1.500" is 1500.
 * - `parseTypedAmount` (amount fields of forms): a lone "." is the decimal separator, so "1.5" is 1.5.
 *
 * In both, when "," and "." occur together the later one is the decimal separator.
 */
export { parseAmount as parseTypedAmount } from '$lib/ui/parse-amount';

const NUMBER = /^-?(\d+\.?\d*|\.\d+)$/;

/** The calculator's reading; null for the empty text or text that is not a number. */
export function parseCalculatorNumber(text: string): number | null {
	const compact = text.replace(/\s/g, '');
	if (!compact) return null;
	const comma = compact.lastIndexOf(',');
	const dot = compact.lastIndexOf('.');
	let normalized: string;
	if (comma >= 0 && dot >= 0) {
		const decimal = comma > dot ? ',' : '.';
		const grouping = decimal === ',' ? '.' : ',';
		normalized = compact.split(grouping).join('').replace(decimal, '.');
	} else if (comma >= 0) {
		normalized = compact.replace(',', '.');
	} else {
		normalized = compact.split('.').join('');
	}
	return NUMBER.test(normalized) ? Number(normalized) : null;
}
