import { describe, expect, it } from 'vitest';
import { keepTyped, wholeTyped } from './typed';

describe('whole counts as typed', () => {
	it.each([
		['', ''],
		['0', '0'],
		['05', '5'],
		['000', '0'],
		['12a', '12'],
		['1,5', '15'],
		['-3', '3'],
		[' 24 ', '24']
	])('%j reads %j', (text, expected) => {
		expect(wholeTyped(text)).toBe(expected);
	});

	it('puts the kept text back into the field', () => {
		const input = document.createElement('input');
		input.value = '07x';
		let stored = '';
		keepTyped(input, wholeTyped, (text) => (stored = text));
		expect([stored, input.value]).toEqual(['7', '7']);
	});
});
