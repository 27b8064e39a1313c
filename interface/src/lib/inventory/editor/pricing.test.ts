import { describe, expect, it } from 'vitest';
import { amountCents, centsAmountText, readAmount, reformatAmount } from './amounts';
import { centsAfterKey } from '$lib/ui';
import {
	marginPct,
	marginTone,
	marginTyped,
	pairedBs,
	pairedUsd,
	priceForMargin,
	profitPerUnit
} from './pricing';

describe('typed amounts in the form', () => {
	it.each([
		['1.234,56', 1234.56],
		['1,234.56', 1234.56],
		['12,5', 12.5],
		[' 10,005 ', 10.01],
		['abc', null],
		['', null]
	])('%j reads %j', (text, value) => {
		expect(readAmount(text)).toBe(value);
	});

	it('re-shows a field with two decimals on leaving it, and leaves other text alone', () => {
		expect(reformatAmount('12,5')).toBe('12,50');
		expect(reformatAmount('1234.5')).toBe('1.234,50');
		expect(reformatAmount('abc')).toBe('abc');
	});

	it('a cents-entry field typed 1, 2, 3 then Backspace shows 0,01 0,12 1,23 0,12', () => {
		let text = '';
		const shown: string[] = [];
		for (const key of ['1', '2', '3', 'Backspace']) {
			text = centsAmountText(centsAfterKey(amountCents(text), key) ?? amountCents(text));
			shown.push(text);
		}
		expect(shown).toEqual(['0,01', '0,12', '1,23', '0,12']);
	});

	it('a cents-entry field starts from the stored text and empties at 0', () => {
		expect(amountCents('1.234,50')).toBe(123450);
		expect(centsAmountText(centsAfterKey(1, 'Backspace') ?? 1)).toBe('');
	});
});

describe('the dollar and bolívar twins of an amount', () => {
	it.each([
		['10,00 dollars at 36,50', () => pairedBs('10,00', 36.5), '365,00'],
		['73,00 bolívares at 36,50', () => pairedUsd('73,00', 36.5), '2,00'],
		['1,23 dollars at 36,50 rounds half up', () => pairedBs('1,23', 36.5), '44,90'],
		['no rate', () => pairedBs('10,00', 0), null],
		['no rate the other way', () => pairedUsd('73,00', 0), null],
		['a dollar text that is no number', () => pairedBs('abc', 36.5), null]
	])('%s', (_case, pair, expected) => {
		expect(pair()).toBe(expected);
	});
});

describe('margin', () => {
	it('is a markup on cost, coloured by how thin it is', () => {
		expect(marginPct(5, 4)).toBe(25);
		expect(marginTone(25)).toBe('green');
		expect(marginPct(4.4, 4)).toBeCloseTo(10);
		expect(marginTone(marginPct(4.4, 4)!)).toBe('amber');
		expect(marginTone(-0.5)).toBe('red');
		expect(marginTone(15)).toBe('green');
	});

	it('needs both a price and a cost above 0', () => {
		expect(marginPct(5, 0)).toBeNull();
		expect(marginPct(null, 4)).toBeNull();
	});

	it('profit per unit is price − cost in cents', () => {
		expect(profitPerUnit(4.4, 4)).toBe(0.4);
		expect(profitPerUnit(3, 4.1)).toBe(-1.1);
	});

	it.each([
		[4, '25', 5],
		[4, '12,5', 4.5],
		[1.15, '50', 1.73],
		[4, '0', null],
		[4, '', null],
		[0, '25', null],
		[null, '25', null]
	])('cost %j at a target margin of %j gives the price %j', (cost, margin, price) => {
		expect(priceForMargin(cost, margin)).toBe(price);
	});

	it('the margin field keeps digits and the first decimal separator only', () => {
		expect(marginTyped('12,5.3%a')).toBe('12,53');
		expect(marginTyped('30')).toBe('30');
	});
});
