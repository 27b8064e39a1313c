// Thermal printers here print plain ASCII only: every text is brought down to it first.
// Accents and the tilde of ñ fall off with the decomposition.
import { formatBs, formatUsd, roundTo, roundToCents } from '$lib/core/money';

const REPLACEMENTS: Record<string, string> = {
	'→': '->',
	'←': '<-',
	'“': '"',
	'”': '"',
	'„': '"',
	'«': '"',
	'»': '"',
	'‘': "'",
	'’': "'",
	'–': '-',
	'—': '-',
	'•': '*'
};
const REPLACEABLE = new RegExp(`[${Object.keys(REPLACEMENTS).join('')}]`, 'g');
const COMBINING_MARKS = /\p{M}/gu;
const NOT_PRINTABLE = /[^\x20-\x7e\n\r\t]/g;

/** The text as the printer can show it: no accents, no symbols outside printable ASCII. */
export function toPrintable(text: string): string {
	return text
		.replace(REPLACEABLE, (found) => REPLACEMENTS[found] ?? found)
		.normalize('NFD')
		.replace(COMBINING_MARKS, '')
		.replace(NOT_PRINTABLE, '');
}

const finite = (value: number) => (Number.isFinite(value) ? value : 0);
const plain = (value: number) => roundToCents(finite(value)).toFixed(2);

/** "$12.50". */
export const usd = (value: number): string => {
	const text = plain(value);
	return text.startsWith('-') ? `-$${text.slice(1)}` : `$${text}`;
};

/** "Bs. 12.50". */
export const bs = (value: number): string => `Bs. ${plain(value)}`;

/** The shift report's amounts, with es-VE grouping: "$1.234,56", "Bs. 1.234,56". */
export const usdGrouped = (value: number): string => formatUsd(finite(value));
export const bsGrouped = (value: number): string => formatBs(finite(value));

/** A quantity to 3 decimals without trailing zeros: 2, 1.5, 0.125. */
export const quantity = (value: number): string => String(roundTo(finite(value), 3));
