import { describe, expect, it } from 'vitest';
import { wrapText } from './text-wrap';

// One unit per character keeps the cases readable.
const measure = (text: string) => text.length;

describe('wrapText', () => {
	it.each([
		['fits on one line', 'Arroz 1kg', 10, undefined, ['Arroz 1kg']],
		[
			'breaks between words',
			'Harina de maíz blanca',
			10,
			undefined,
			['Harina de', 'maíz', 'blanca']
		],
		['cuts to the lines allowed', 'Harina de maíz blanca', 10, 2, ['Harina de', 'maíz']],
		[
			'breaks a word wider than the line',
			'Supercalifragilistico',
			8,
			undefined,
			['Supercal', 'ifragili', 'stico']
		],
		[
			'continues after a broken word',
			'ab Supercalifragil x',
			8,
			undefined,
			['ab', 'Supercal', 'ifragil', 'x']
		],
		['collapses spaces and line breaks', '  Caja \n\t x24  ', 10, undefined, ['Caja x24']],
		['keeps nothing of an empty text', '   ', 10, undefined, []]
	])('%s', (_case, text, width, maxLines, lines) => {
		expect(wrapText(text, width, measure, maxLines)).toEqual(lines);
	});

	it('never returns a line wider than allowed, whatever the text', () => {
		const text = 'Pasta larga spaghettini número 3 marca extraordinariamente-larga 500g';
		for (const width of [4, 7, 12, 20]) {
			for (const line of wrapText(text, width, measure))
				expect(line.length).toBeLessThanOrEqual(width);
		}
	});
});
