import { describe, expect, it } from 'vitest';
import { adjustable, adjustmentDifference, checkBsAdjustment, parseSaleAmount } from '.';
import { config } from './test-support';

describe('parseSaleAmount', () => {
	it.each([
		['1.234,56', 1234.56],
		['1,234.56', 1234.56],
		['1234,56', 1234.56],
		[' 44 , 9 ', 44.9],
		['Bs. 44,90', 44.9],
		['1.5', 1.5],
		['1,2,3', 1.23],
		['0', null],
		['0,00', null],
		['abc', null],
		['', null],
		['   ', null],
		['.', null],
		['1.2.3', null]
	])('"%s" → %s', (text, amount) => {
		expect(parseSaleAmount(text)).toBe(amount);
	});
});

describe('checkBsAdjustment', () => {
	const refused = (p: string, c: string) =>
		`El ajuste (Bs. ${p}) se desvía más de 50% del monto calculado (Bs. ${c}). Se restauró el valor original.`;

	it.each([
		['150', 100, '150,00', null],
		['50', 100, '50,00', null],
		['150,01', 100, null, refused('150,01', '100,00')],
		['49,99', 100, null, refused('49,99', '100,00')],
		['1.234,5', 1000, '1.234,50', null],
		['2000', 1234.5, null, refused('2.000,00', '1.234,50')],
		['999', 0, '999,00', null],
		['abc', 100, null, null],
		['0', 100, null, null],
		['', 100, null, null]
	])('"%s" against Bs. %s → text %s', (text, computed, accepted, error) => {
		expect(checkBsAdjustment(text, computed)).toEqual({ text: accepted, error });
	});
});

describe('adjustmentDifference', () => {
	it.each([
		[44.9, 45.3, '+Bs. 0,40'],
		[44.9, 44.5, '-Bs. 0,40'],
		[1234.56, 1300, '+Bs. 65,44'],
		[44.9, null, null]
	])('computed %s, adjusted %s → %s', (computedBs, adjustedBs, text) => {
		expect(adjustmentDifference({ computedBs, adjustedBs })).toBe(text);
	});
});

describe('adjustable', () => {
	it.each([
		[true, 10, true],
		[true, 0, false],
		[false, 10, false]
	])('with the setting %s and Bs. %s → %s', (allowBsRounding, computedBs, expected) => {
		expect(adjustable({ computedBs }, config({ allowBsRounding }))).toBe(expected);
	});
});
