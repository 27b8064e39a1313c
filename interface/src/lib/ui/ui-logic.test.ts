import { describe, expect, it } from 'vitest';
import { pageWindow } from './pager';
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
