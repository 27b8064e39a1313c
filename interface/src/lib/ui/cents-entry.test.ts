import { describe, expect, it } from 'vitest';
import { centsAfterKey, centsText } from './cents-entry';

describe('cents entry', () => {
	it.each([
		[['1', '2', '3'], 123],
		[['1', '2', '3', 'Backspace'], 12],
		[['5', 'Delete'], 0],
		[['Backspace'], 0],
		[['1', 'a', ',', '.', '-', '0'], 10],
		[Array.from({ length: 15 }, () => '9'), 999_999_999_999]
	])('keys %j give %s cents', (keys, expected) => {
		expect(keys.reduce((cents, key) => centsAfterKey(cents, key) ?? cents, 0)).toBe(expected);
	});

	it('shows nothing for 0 and two decimals otherwise', () => {
		const format = (n: number) => n.toFixed(2);
		expect(centsText(0, format)).toBe('');
		expect(centsText(123, format)).toBe('1.23');
	});
});
