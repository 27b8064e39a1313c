// Fixed-width line building for receipts of `width` characters. Texts are measured as they
// print: "→" takes two columns and a decomposed "é" one.
import { toPrintable } from './escpos-text';
import type { TipoSeparador } from './receipt-types';

/** The text cut to n, or padded on the right. */
export const leftColumn = (text: string, n: number): string =>
	toPrintable(text).slice(0, n).padEnd(n);

/** The text padded on the left to n; a longer text stays whole (figures are never cut). */
export const rightColumn = (text: string, n: number): string => toPrintable(text).padStart(n);

/**
 * Label and value with the value ending at the last column. When both do not fit, the label
 * goes on its own line and the value on the next: a cut value would print a wrong amount.
 */
export function labelValue(label: string, value: string, width: number): string[] {
	const l = toPrintable(label).trim();
	const v = toPrintable(value).trim();
	if (l.length + 1 + v.length <= width) return [l + v.padStart(width - l.length)];
	return [l, v.padStart(width)];
}

function separatorUnit(type: Exclude<TipoSeparador, 'none'>, char: string): string {
	switch (type) {
		case 'solid':
			return char;
		case 'dashed':
			return `${char} `;
		case 'dotted':
			return '. ';
		case 'asterisk':
			return '* ';
	}
}

/** A section rule of `char` in the configured style; null for `none`. */
export function separator(type: TipoSeparador, char: string, width: number): string | null {
	if (type === 'none') return null;
	return separatorUnit(type, char).repeat(width).slice(0, width);
}

function packWords(line: string, width: number): string[] {
	const lines: string[] = [];
	let current = '';
	for (const word of line.split(/\s+/).filter(Boolean)) {
		const piece = word.slice(0, width);
		if (current && current.length + 1 + piece.length > width) {
			lines.push(current);
			current = piece;
		} else {
			current = current ? `${current} ${piece}` : piece;
		}
	}
	return [...lines, current];
}

/** Words packed into lines of at most `width`; a longer word is cut; empty lines stay. */
export function wrap(text: string, width: number): string[] {
	return toPrintable(text)
		.split(/\r?\n/)
		.flatMap((line) => packWords(line, width));
}

/** The text in pieces of n characters (a long name continuing on the next lines). */
export function pieces(text: string, n: number): string[] {
	const printable = toPrintable(text);
	const size = Math.max(1, n);
	const result: string[] = [];
	for (let start = 0; start < printable.length; start += size) {
		result.push(printable.slice(start, start + size));
	}
	return result.length ? result : [''];
}
