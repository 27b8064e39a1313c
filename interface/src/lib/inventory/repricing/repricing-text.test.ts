import { describe, expect, it } from 'vitest';
import { repricedText, syncedText, syncTimeText } from './repricing-text';

describe('the re-pricing texts', () => {
	it.each([
		[
			repricedText(1234, 36.5),
			'¡Precios actualizados! 1.234 producto(s) (incluyendo presentaciones). Tasa: 36,50 Bs/$'
		],
		[
			repricedText(0, 40.1234),
			'¡Precios actualizados! 0 producto(s) (incluyendo presentaciones). Tasa: 40,1234 Bs/$'
		],
		[
			syncedText(12, 38.25),
			'¡Sincronización completada! 12 productos actualizados. Tasa: 38,25 Bs/$'
		]
	])('%s', (text, expected) => {
		expect(text).toBe(expected);
	});

	it.each([
		['2024-05-10T18:30:00Z', 'Nunca', '10/05/2024, 14:30'],
		['2024-05-11T02:05:00Z', '--', '10/05/2024, 22:05'],
		[null, 'Nunca', 'Nunca'],
		['pronto', '--', '--']
	])('shows %s in Caracas, else %s', (stamp, none, expected) => {
		expect(syncTimeText(stamp, none)).toBe(expected);
	});
});
