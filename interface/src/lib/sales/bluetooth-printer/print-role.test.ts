import { beforeEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import {
	PRINT_ROLE_CHANGED,
	readPrintRole,
	savePrintRole,
	stationFilter,
	type PrintRole
} from './print-role';

const everything: PrintRole = {
	imprime_cocina: true,
	imprime_adiciones: true,
	imprime_cobro: true,
	estacion_filtro: 'todas'
};

beforeEach(() => localStorage.clear());

describe('reading the print role', () => {
	it.each([
		['nothing stored', null, null, everything],
		['kitchen mode impresora', null, 'impresora', everything],
		['kitchen mode ambas', null, 'ambas', everything],
		['kitchen mode pantalla', null, 'pantalla', { ...everything, imprime_cocina: false }],
		['an unknown kitchen mode', null, 'otra', everything],
		['an unreadable role', '{roto', 'pantalla', { ...everything, imprime_cocina: false }],
		[
			'a stored role wins over the kitchen mode',
			{ imprime_cocina: true, imprime_cobro: false, estacion_filtro: 'est1' },
			'pantalla',
			{ ...everything, imprime_cobro: false, estacion_filtro: 'est1' }
		],
		[
			'a stored role without additions prints them',
			{ imprime_cocina: false, imprime_cobro: false },
			null,
			{ ...everything, imprime_cocina: false, imprime_cobro: false }
		]
	])('%s', (_, role, cocinaMode, expected) => {
		if (role !== null)
			localStorage.setItem(
				STORAGE_KEYS.rolImpresion,
				typeof role === 'string' ? role : JSON.stringify(role)
			);
		if (cocinaMode !== null) localStorage.setItem(STORAGE_KEYS.cocinaMode, cocinaMode);
		expect(readPrintRole()).toEqual(expected);
	});
});

describe('saving the print role', () => {
	it('merges, stores and announces the role', () => {
		localStorage.setItem(STORAGE_KEYS.cocinaMode, 'pantalla');
		const heard = vi.fn();
		window.addEventListener(PRINT_ROLE_CHANGED, heard);
		const role = savePrintRole({ estacion_filtro: 'barra', estacion_nombre_filtro: 'Barra' });
		window.removeEventListener(PRINT_ROLE_CHANGED, heard);

		const expected = {
			...everything,
			imprime_cocina: false,
			estacion_filtro: 'barra',
			estacion_nombre_filtro: 'Barra'
		};
		expect(role).toEqual(expected);
		expect(readPrintRole()).toEqual(expected);
		expect((heard.mock.calls[0]?.[0] as CustomEvent).detail).toEqual(expected);
	});

	it.each([{ imprime_cobro: 'no' }, { estacion_filtro: '  ' }, { impresora: 'cocina' }])(
		'refuses %o and changes nothing',
		(change) => {
			expect(() => savePrintRole(change as Partial<PrintRole>)).toThrow(
				'El rol de impresión no es válido.'
			);
			expect(localStorage.getItem(STORAGE_KEYS.rolImpresion)).toBeNull();
		}
	);
});

it.each([
	['todas', undefined],
	['sin_estacion', { estacion_filtro: 'sin_estacion', estacion_nombre_filtro: undefined }],
	['parrilla', { estacion_filtro: 'parrilla', estacion_nombre_filtro: 'Parrilla' }]
])('station %s filters the kitchen ticket as %o', (estacion, filter) => {
	const role = {
		...everything,
		estacion_filtro: estacion,
		estacion_nombre_filtro: filter?.estacion_nombre_filtro
	};
	expect(stationFilter(role)).toEqual(filter);
});
