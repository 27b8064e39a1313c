import { describe, expect, it } from 'vitest';
import {
	CLEAR,
	currentValue,
	displayText,
	formatResult,
	keyFromKeyboard,
	pendingText,
	press,
	sendableCents,
	type CalcKey,
	type CalcState
} from './calculator';

function run(keys: string): CalcState {
	return keys
		.split(' ')
		.filter(Boolean)
		.reduce((state, key) => press(state, key as CalcKey), CLEAR);
}

describe('calculator: what the display shows after a row of keys', () => {
	it.each([
		['', '0'],
		['1 0 ÷ 0 =', '0'],
		['1 0 ÷ 0 + 5 =', '5'],
		['2 0 0 + 1 0 %', '20'],
		['2 0 0 + 1 0 % =', '220'],
		['2 0 0 − 1 0 % =', '180'],
		['2 0 0 × 1 0 %', '0,1'],
		['5 0 %', '0,5'],
		['2 + 3 × 4 =', '20'],
		['2 + 3 ×', '5'],
		['2 + × 3 =', '6'],
		['9 ÷ 3 − 1 =', '2'],
		['1 ÷ 3 =', '0,33333333'],
		['2 ÷ 3 =', '0,66666667'],
		['1 2 3 4 5 ÷ 7 =', '1.763,571429'],
		['1 ÷ 3 × 3 =', '1'],
		['0 , 1 + 0 , 2 =', '0,3'],
		['1 2 3 4 , 5 0', '1.234,50'],
		[', 5', '0,5'],
		['1 , , 5', '1,5'],
		['1 2 3 4 5 6 7 8 9 0 1 2 3', '123.456.789.012'],
		['9 9 9 9 9 9 9 9 9 9 9 9 × 9 9 9 9 9 9 9 9 9 9 9 9 =', '1.000.000.000.000.000.000.000.000'],
		['5 + 2 = 3', '3'],
		['5 + 2 = + 1 =', '8'],
		['5 ±', '-5'],
		['0 ±', '0'],
		['5 ± ± ', '5'],
		['5 + 2 = ±', '-7'],
		['1 2 3 ⌫', '12'],
		['1 ⌫', '0'],
		['5 ± ⌫', '0'],
		['5 + 2 = ⌫', '0'],
		['1 2 AC', '0'],
		['0 0 0 7', '7']
	])('%s → %s', (keys, shown) => {
		expect(displayText(run(keys))).toBe(shown);
	});

	it('AC forgets the pending operation too', () => {
		const state = run('2 + 3 AC 4 =');
		expect(displayText(state)).toBe('4');
		expect(pendingText(state)).toBe('');
	});

	it('shows the pending operation above the display', () => {
		expect(pendingText(run('2 0 0 +'))).toBe('200 +');
		expect(pendingText(run('2 0 0 + 1 0 % ='))).toBe('');
	});

	it('erase after an operator keeps the pending number', () => {
		const state = run('4 5 + ⌫ 5 =');
		expect(currentValue(state)).toBe(50);
	});
});

describe('calculator: keyboard', () => {
	it.each([
		['7', '7'],
		['.', ','],
		[',', ','],
		['-', '−'],
		['*', '×'],
		['/', '÷'],
		['%', '%'],
		['Enter', '='],
		['=', '='],
		['Backspace', '⌫'],
		['Delete', 'AC'],
		['Escape', 'AC'],
		['a', null],
		['F5', null]
	])('%s → %s', (key, pad) => {
		expect(keyFromKeyboard(key)).toBe(pad);
	});
});

describe('calculator: results and what "Enviar como …" sends', () => {
	it.each([
		[Infinity, '0'],
		[Number.NaN, '0'],
		[-0, '0'],
		[1234567.891, '1.234.567,891'],
		[0.000000123, '0,00000012'],
		[-2.5, '-2,5']
	])('formatResult(%s) → %s', (value, text) => {
		expect(formatResult(value)).toBe(text);
	});

	it.each([
		[12.345, 1235],
		[-12.345, 1235],
		[1.005, 101],
		[0, null],
		[0.004, null],
		[Infinity, null],
		[1e13, null],
		[9_999_999_999.99, 999_999_999_999]
	])('sendableCents(%s) → %s', (value, cents) => {
		expect(sendableCents(value)).toBe(cents);
	});
});
