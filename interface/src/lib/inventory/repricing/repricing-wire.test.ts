import { describe, expect, it } from 'vitest';
import { ApiError } from '$lib/core/api';
import {
	autoSyncConfigOf,
	availableAtOf,
	configOfAnswer,
	customRateOf,
	DEFAULT_AUTO_SYNC,
	preferredRateOf,
	waitOptions
} from './repricing-wire';

const full = {
	enabled: true,
	warehouse_id: 'w1',
	tasa: 'paralelo',
	frequency: 720,
	last_sync: '2024-05-10T12:00:00Z',
	next_sync: '2024-05-11T00:00:00Z',
	last_manual_test: '2024-05-09T12:00:00Z',
	last_price_update: null
};

describe('reading the automatic settings', () => {
	it('keeps a complete record as it is', () => {
		expect(autoSyncConfigOf(full)).toEqual(full);
		expect(configOfAnswer({ config: full })).toEqual(full);
	});

	it.each([
		['nothing', undefined, {}],
		['a list', [full], {}],
		['wrong kinds', { enabled: 'true', warehouse_id: 7, tasa: '', last_sync: 12 }, {}],
		['the unset frequency 60', { frequency: 60 }, { frequency: 360 }],
		['a frequency never offered', { frequency: 90 }, { frequency: 360 }],
		['a day', { frequency: 1440 }, { frequency: 1440 }]
	])('fills %s with the defaults', (_what, value, expected) => {
		expect(autoSyncConfigOf(value)).toEqual({ ...DEFAULT_AUTO_SYNC, ...expected });
	});

	it.each([null, {}, { config: null }, { config: 'on' }])('finds no config in %j', (data) => {
		expect(configOfAnswer(data)).toBeNull();
	});
});

describe('a refusal while the wait runs', () => {
	const espera = (data: unknown) => new ApiError(429, 'Espera', data);
	it.each([
		[
			'the moment the service gives',
			espera({ reason: 'espera', disponible_en: '2024-05-10T18:00:00Z' }),
			Date.parse('2024-05-10T18:00:00Z')
		],
		['no moment', espera({ reason: 'espera' }), null],
		['an unreadable moment', espera({ disponible_en: 'luego' }), null],
		[
			'another refusal',
			new ApiError(422, 'Tasa inválida', { disponible_en: '2024-05-10T18:00:00Z' }),
			null
		],
		['a network failure', new Error('sin red'), null]
	])('reads %s', (_what, error, expected) => {
		expect(availableAtOf(error)).toBe(expected);
	});

	it('is not offered for a report, unlike other failures', () => {
		expect(waitOptions(espera(null))).toEqual({ reportable: false });
		expect(waitOptions(new ApiError(500, 'Error'))).toBeUndefined();
	});
});

describe('the sales settings the tools use', () => {
	it.each([
		[
			'a named rate',
			{ tasa_personalizada: { nombre: 'Tasa tienda', valor: 42 } },
			{ nombre: 'Tasa tienda', valor: 42 }
		],
		['an unnamed rate', { tasa_personalizada: { valor: 42 } }, { nombre: null, valor: 42 }],
		['a rate of 0', { tasa_personalizada: { nombre: 'X', valor: 0 } }, null],
		['a rate as text', { tasa_personalizada: { valor: '42' } }, null],
		['no settings', null, null]
	])('custom rate from %s', (_what, settings, expected) => {
		expect(customRateOf(settings)).toEqual(expected);
	});

	const custom = { valor: 42 };
	it.each([
		[{ tasa_preferida: 'paralelo' }, null, 'paralelo'],
		[{ tasa_preferida: 'promedio' }, null, 'promedio'],
		[{ tasa_preferida: 'personalizada' }, custom, 'personalizada'],
		[{ tasa_preferida: 'personalizada' }, null, 'oficial'],
		[{ tasa_preferida: 'custom' }, custom, 'oficial'],
		[null, null, 'oficial']
	])('starts %j (own rate %j) on %s', (settings, own, expected) => {
		expect(preferredRateOf(settings, own)).toBe(expected);
	});
});
