import { afterEach, describe, expect, it } from 'vitest';
import { localDay, rateRows, refreshedToday, rememberRefresh, updatedAt } from '.';

describe('manual refresh: once per local calendar day', () => {
	afterEach(() => localStorage.clear());

	it.each([
		['same day, later', new Date(2024, 4, 1, 9, 0), new Date(2024, 4, 1, 23, 59), true],
		['after local midnight', new Date(2024, 4, 1, 23, 59), new Date(2024, 4, 2, 0, 0), false],
		['never refreshed', null, new Date(2024, 4, 1, 12, 0), false]
	])('%s', (_why, refreshedAt, now, expected) => {
		if (refreshedAt) rememberRefresh(refreshedAt);
		expect(refreshedToday(now)).toBe(expected);
	});

	it('stores the day as YYYY-MM-DD', () => {
		expect(localDay(new Date(2024, 0, 5, 8))).toBe('2024-01-05');
	});
});

describe('rates panel', () => {
	it('shows "--" without unit for missing rates and the own rate last', () => {
		const rows = rateRows({ oficial: { promedio: 36.5 } }, { nombre: '', valor: 42 });
		expect(rows.map((r) => [r.label, r.value, r.unit])).toEqual([
			['Dólar BCV', '36,50', 'Bs/$'],
			['USDT', '--', ''],
			['Promedio (USDT/BCV)', '36,50', 'Bs/$'],
			['Euro BCV', '--', ''],
			['Mi Tasa', '42,00', 'Bs/$']
		]);
	});

	it('dates the update in Caracas from the official rate, else the market one', () => {
		expect(updatedAt({ oficial: { fecha: '2024-05-01T21:05:00Z' } })).toBe('01/05/2024, 17:05');
		expect(updatedAt({ paralelo: { fecha: '2024-05-02T04:00:00.000Z' } })).toBe(
			'02/05/2024, 00:00'
		);
		expect(updatedAt({})).toBeNull();
	});
});
