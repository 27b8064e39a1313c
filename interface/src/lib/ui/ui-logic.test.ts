import { describe, expect, it } from 'vitest';
import { pageSpanText, pageWindow } from './pager';
import { parseAmount } from './parse-amount';

describe('parseAmount', () => {
	it.each([
		['12,50', 12.5],
		['12.50', 12.5],
		['1.234,56', 1234.56],
		['1,234.56', 1234.56],
		[' 7 ', 7],
		['-3,5', -3.5],
		[',5', 0.5],
		['', null],
		['abc', null],
		['1,2,3x', null]
	])('"%s" → %s', (text, value) => {
		expect(parseAmount(text)).toBe(value);
	});
});

describe('pageSpanText', () => {
	it.each([
		[{ page: 1, per_page: 20, total: 95 }, 'productos', '1–20 de 95 productos'],
		[{ page: 5, per_page: 20, total: 95 }, 'productos', '81–95 de 95 productos'],
		[{ page: 2, per_page: 50, total: 51 }, 'productos', '51–51 de 51 productos'],
		[{ page: 3, per_page: 15, total: 42 }, 'turnos', '31–42 de 42 turnos'],
		[{ page: 1, per_page: 15, total: 0 }, 'turnos', '0–0 de 0 turnos']
	])('%j of %s reads "%s"', (meta, noun, text) => {
		expect(pageSpanText(meta, noun)).toBe(text);
	});
});

describe('pageWindow', () => {
	it.each([
		[1, 1, [1]],
		[1, 3, [1, 2, 3]],
		[5, 10, [1, null, 4, 5, 6, null, 10]],
		[1, 10, [1, 2, null, 10]],
		[10, 10, [1, null, 9, 10]],
		[1, 0, []]
	])('page %i of %i', (page, pages, items) => {
		expect(pageWindow(page, pages)).toEqual(items);
	});
});
