import { describe, expect, it } from 'vitest';
import { compareChips, compareRates, effectiveB } from './compare';

const values = { oficial: 36.5, paralelo: 40, promedio: 38.25, euro: 0, custom: 42 };

describe('Comparar', () => {
	it('offers the rates with a value, neither the custom one nor A', () => {
		expect(compareChips(values, 'paralelo')).toEqual(['oficial', 'promedio']);
		expect(compareChips(values, 'custom')).toEqual(['oficial', 'paralelo', 'promedio']);
	});

	it.each([
		['paralelo', 'oficial', 'oficial'],
		['oficial', 'oficial', 'paralelo'],
		['paralelo', 'euro', 'oficial'],
		['custom', 'custom', 'oficial']
	] as const)('A %s, B %s → B is %s', (a, b, effective) => {
		expect(effectiveB(values, a, b)).toBe(effective);
	});

	it('has no B when no other rate has a value', () => {
		expect(effectiveB({ ...values, paralelo: 0, promedio: 0 }, 'oficial', 'oficial')).toBeNull();
	});

	it.each([
		[10, 40, 36.5, 400, 10.96, '$ 0,96 más caro'],
		[10, 36.5, 40, 365, 9.13, '$ 0,87 más barato'],
		[10, 40, 40, 400, 10, 'Tasas iguales'],
		[0, 40, 36.5, 0, 0, 'Tasas iguales'],
		[0.01, 36.5, 36.51, 0.37, 0.01, 'Tasas iguales'],
		[1.23, 36.5, 40, 44.9, 1.12, '$ 0,11 más barato']
	])('$%s at %s against %s: Bs. %s, $%s, %s', (amount, a, b, bs, equivalent, verdict) => {
		expect(compareRates(amount, a, b)).toMatchObject({ bs, equivalent, verdict });
	});

	it('compares nothing without both rates', () => {
		expect(compareRates(10, 0, 36.5)).toBeNull();
		expect(compareRates(10, 36.5, 0)).toBeNull();
	});
});
