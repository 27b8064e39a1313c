import { describe, expect, it } from 'vitest';
import type { Almacen } from '$lib/core/api';
import { initialWarehouse, rateChoices, warehouseChoices } from './repricing-options';

const wh = (id: string): Almacen => ({ _id: id, nombre: `Almacén ${id}`, is_default: false });

describe('the rate choices', () => {
	const published = [
		{ value: 'oficial', label: 'Dólar BCV' },
		{ value: 'paralelo', label: 'USDT' },
		{ value: 'promedio', label: 'Promedio (USDT/BCV)' },
		{ value: 'euro', label: 'Euro BCV' }
	];
	it.each([
		['no own rate', null, published],
		[
			'a named own rate',
			{ nombre: 'Tasa tienda', valor: 42 },
			[...published, { value: 'personalizada', label: 'Tasa tienda' }]
		],
		[
			'an unnamed own rate',
			{ nombre: null, valor: 42 },
			[...published, { value: 'personalizada', label: 'Mi Tasa' }]
		]
	])('with %s', (_what, custom, expected) => {
		expect(rateChoices(custom)).toEqual(expected);
	});
});

describe('the warehouse choices', () => {
	it('offer all warehouses first, then each by name', () => {
		expect(warehouseChoices([wh('a'), wh('b')])).toEqual([
			{ value: 'all', label: 'Todos los almacenes' },
			{ value: 'a', label: 'Almacén a' },
			{ value: 'b', label: 'Almacén b' }
		]);
	});

	it.each([
		['a small shop with one warehouse', true, [wh('a')], 'a'],
		['a small shop with two', true, [wh('a'), wh('b')], 'all'],
		['a small shop with none', true, [], 'all'],
		['a larger business with one', false, [wh('a')], 'all']
	])('start %s', (_what, smallShop, warehouses, expected) => {
		expect(initialWarehouse(smallShop, warehouses)).toBe(expected);
	});
});
