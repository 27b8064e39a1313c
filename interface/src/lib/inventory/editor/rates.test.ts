import { describe, expect, it } from 'vitest';
import { formRate, rateChoices, rateNote, startingRateKey } from './rates';

const record = {
	oficial: { promedio: 36.5, fecha: '2025-03-05T18:30:00Z' },
	paralelo: { promedio: 40 },
	euro: { promedio: 0 }
};

describe('the rate selectors', () => {
	it('offer each rate with a value, then the own rate under its name', () => {
		expect(rateChoices(record, { nombre: 'Tasa Tienda', valor: 42 })).toEqual([
			{ key: 'oficial', label: 'Dolar BCV' },
			{ key: 'paralelo', label: 'USDT' },
			{ key: 'promedio', label: 'Promedio (USDT/BCV)' },
			{ key: 'personalizada', label: 'Tasa Tienda' }
		]);
	});

	it('name the own rate "Mi Tasa" when it has no name, and leave it out without a value', () => {
		expect(rateChoices(null, { nombre: ' ', valor: 42 })).toEqual([
			{ key: 'personalizada', label: 'Mi Tasa' }
		]);
		expect(rateChoices(record, { nombre: 'X', valor: 0 }).map((c) => c.key)).not.toContain(
			'personalizada'
		);
	});

	it.each([
		['paralelo', 'paralelo'],
		['euro', 'oficial'],
		[null, 'oficial']
	])('start on the preferred rate %j when offered, else oficial', (preferred, key) => {
		expect(startingRateKey(rateChoices(record), preferred)).toBe(key);
	});

	it('convert at the rate in force for the key', () => {
		expect(formRate(record, 'promedio')).toBe(38.25);
		expect(formRate(record, 'personalizada', { valor: 42 })).toBe(42);
		expect(formRate(null, 'oficial')).toBe(0);
	});

	it('show the rate with its time, or "No disponible"', () => {
		expect(rateNote(record, 'oficial')).toEqual({ text: '36,50 Bs/$', fecha: '05/03/2025, 14:30' });
		expect(rateNote(record, 'paralelo')).toEqual({ text: '40,00 Bs/$', fecha: null });
		expect(rateNote(null, 'oficial')).toEqual({ text: 'No disponible', fecha: null });
	});
});
