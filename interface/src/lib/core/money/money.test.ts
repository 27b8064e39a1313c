import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
	atOtherRate,
	formatBs,
	formatNumber,
	formatUsd,
	formatUsdCompact,
	fromBs,
	parseCalculatorNumber,
	parseTypedAmount,
	rateFromAmounts,
	roundTo,
	roundToCents,
	toBs
} from '.';

describe('roundToCents: halves up on the decimal the number was written with', () => {
	it.each([
		[1.005, 1.01],
		[1.004, 1],
		[1.015, 1.02],
		[2.675, 2.68],
		[0.005, 0.01],
		[0.0049, 0],
		[1234.565, 1234.57],
		[10.235, 10.24],
		[-1.005, -1],
		[-1.006, -1.01],
		[-0.004, 0],
		[36.5, 36.5],
		[0.1 + 0.2, 0.3],
		[1e-7, 0],
		[123456789.125, 123456789.13],
		[0, 0]
	])('%s → %s', (input, expected) => {
		expect(roundToCents(input)).toBe(expected);
	});

	it('leaves what is not a number as it is', () => {
		expect(roundToCents(Number.NaN)).toBeNaN();
		expect(roundToCents(Infinity)).toBe(Infinity);
	});

	it.each([
		[38.2499, 3, 38.25],
		[38.2495, 3, 38.25],
		[36.52345, 4, 36.5235]
	])('roundTo(%s, %s) → %s', (input, decimals, expected) => {
		expect(roundTo(input, decimals)).toBe(expected);
	});
});

describe('formatters', () => {
	it.each([
		[1234.5, '1.234,50'],
		[1234567.891, '1.234.567,89'],
		[-1234.5, '-1.234,50'],
		['12.5', '12,50'],
		['', '0,00'],
		['abc', '-'],
		[null, '-'],
		[undefined, '-'],
		[Number.NaN, '-'],
		[Infinity, '-']
	])('formatNumber(%s) → %s', (value, expected) => {
		expect(formatNumber(value)).toBe(expected);
	});

	it('formatNumber takes its decimals and fallback', () => {
		expect(formatNumber(1.23456, { minimumFractionDigits: 0, maximumFractionDigits: 4 })).toBe(
			'1,2346'
		);
		expect(formatNumber('x', undefined, '--')).toBe('--');
	});

	it.each([
		[1234.5, '$1.234,50'],
		[-1, '-$1,00'],
		[0, '$0,00'],
		[-0.001, '$0,00'],
		[-0.005, '$0,00'],
		[-0.006, '-$0,01'],
		[1.005, '$1,01'],
		['', '$0,00'],
		['no es número', '$-'],
		[{}, '$-']
	])('formatUsd(%s) → %s', (value, expected) => {
		expect(formatUsd(value)).toBe(expected);
	});

	it.each([
		[-1234.5, '-Bs. 1.234,50'],
		[1234.5, 'Bs. 1.234,50'],
		[0.1, 'Bs. 0,10'],
		[-0.004, 'Bs. 0,00'],
		[44.895, 'Bs. 44,90'],
		['', 'Bs. 0,00'],
		['x', 'Bs. -']
	])('formatBs(%s) → %s', (value, expected) => {
		expect(formatBs(value)).toBe(expected);
	});

	it.each([
		[1500, '$1,5k'],
		[999, '$999,00'],
		[1000, '$1,0k'],
		[-2500, '-$2,5k'],
		[1234567, '$1.234,6k'],
		['x', '$-']
	])('formatUsdCompact(%s) → %s', (value, expected) => {
		expect(formatUsdCompact(value)).toBe(expected);
	});
});

// The same file the service's tests read: both sides round every case alike.
const shared = JSON.parse(readFileSync(resolve('../contract/money-cases.json'), 'utf8')) as Record<
	string,
	{ cases: number[][] }
>;
const cases = (name: string) => shared[name]?.cases ?? [];

describe('the shared money cases', () => {
	it.each(cases('cents'))('roundToCents(%s) → %s', (value, rounded) => {
		expect(roundToCents(value)).toBe(rounded);
		expect(formatNumber(value)).toBe(formatNumber(rounded));
	});

	it.each(cases('to_bs'))('toBs($%s at %s) → Bs. %s', (amount, rate, bs) => {
		expect(toBs(amount, rate)).toBe(bs);
	});

	it.each(cases('from_bs'))('fromBs(Bs. %s at %s) → $%s', (bs, rate, amount) => {
		expect(fromBs(bs, rate)).toBe(amount);
	});

	it.each(cases('at_other_rate'))('$%s quoted at %s is $%s at %s', (amount, quoted, other, at) => {
		expect(atOtherRate(amount, quoted, other)).toBe(at);
	});

	it.each(cases('rate_from_amounts'))('Bs. %s for $%s is a rate of %s', (bs, usd, rate) => {
		expect(rateFromAmounts(bs, usd)).toBe(rate);
	});
});

describe('conversion', () => {
	it.each([
		[10, 36.5, 365],
		[10, 0, null],
		[10, -1, null],
		[10, 0.00001, null],
		[Number.NaN, 36.5, null]
	])('toBs(%s, rate %s) → %s', (usd, rate, expected) => {
		expect(toBs(usd, rate)).toBe(expected);
	});

	it.each([
		[365, 36.5, 10],
		[365, 0, null],
		[365, 0.00001, null]
	])('fromBs(%s, rate %s) → %s', (bs, rate, expected) => {
		expect(fromBs(bs, rate)).toBe(expected);
	});

	it.each([
		[1000, 27.39, 36.5097],
		[365, 10, 36.5],
		[100, 0, null],
		[100, -5, null],
		[100, 0.001, null]
	])('rateFromAmounts(Bs %s, $ %s) → %s', (bs, usd, expected) => {
		expect(rateFromAmounts(bs, usd)).toBe(expected);
	});
});

describe('the two parsers disagree only on a lone "."', () => {
	it.each([
		['1.500', 1500, 1.5],
		['1,5', 1.5, 1.5],
		['1.234,56', 1234.56, 1234.56],
		['1,234.56', 1234.56, 1234.56],
		[' 36.5 ', 365, 36.5],
		['36,5', 36.5, 36.5],
		['1.234.567', 1234567, 1234.567],
		['', null, null],
		['  ', null, null],
		['abc', null, null],
		['1,2,3', null, 12.3],
		['-12,5', -12.5, -12.5]
	])('"%s": calculator %s, typed amount %s', (text, calculator, typed) => {
		expect(parseCalculatorNumber(text)).toBe(calculator);
		expect(parseTypedAmount(text)).toBe(typed);
	});
});
