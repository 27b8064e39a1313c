import { describe, expect, it } from 'vitest';
import {
	editorHref,
	filteredHref,
	listParams,
	listQueryOf,
	nextSort,
	pageHref,
	toggledFilterHref,
	withWarehouse
} from './list-address';

const at = (address: string) => new URL(address, 'http://localhost');

describe('the list’s address', () => {
	it.each([
		[
			'/inventario',
			{ warehouseId: null, search: '', page: 1, perPage: 20, sinCosto: false, repetidos: false }
		],
		['/inventario?warehouse_id=null', expect.objectContaining({ warehouseId: null })],
		['/inventario?warehouse_id=undefined', expect.objectContaining({ warehouseId: null })],
		['/inventario?warehouse_id=all', expect.objectContaining({ warehouseId: 'all' })],
		[
			'/inventario?warehouse_id=w1&search=+arroz+&page=3&per_page=50&sin_costo=1&repetidos=0',
			{ warehouseId: 'w1', search: 'arroz', page: 3, perPage: 50, sinCosto: true, repetidos: false }
		],
		['/inventario?page=0&per_page=x', expect.objectContaining({ page: 1, perPage: 20 })]
	])('%s', (address, query) => {
		expect(listQueryOf(at(address))).toEqual(query);
	});

	it('asks the service only for what is set', () => {
		const q = listQueryOf(at('/inventario?warehouse_id=null&sin_costo=1'));
		expect(listParams(q, { column: 'categoria', order: 'desc' })).toEqual({
			warehouse_id: null,
			search: '',
			page: 1,
			per_page: 20,
			sort_by: 'categoria',
			sort_order: 'desc',
			sin_costo: 1,
			repetidos: null
		});
	});

	it.each([
		['/inventario?sin_costo=1&page=4', 'repetidos', '/inventario?sin_costo=1&page=1&repetidos=1'],
		['/inventario?page=4', 'sin_costo', '/inventario?page=1&sin_costo=1'],
		['/inventario?sin_costo=1&repetidos=1&page=2', 'sin_costo', '/inventario?repetidos=1&page=2'],
		[
			'/inventario?tab=productos&warehouse_id=w1',
			'sin_costo',
			'/inventario?warehouse_id=w1&sin_costo=1&page=1'
		],
		['/inventario?tab=carta', 'repetidos', '/inventario?tab=carta&repetidos=1&page=1']
	] as const)('%s, toggling %s → %s', (address, filter, href) => {
		expect(toggledFilterHref(at(address), filter)).toBe(href);
	});

	it('a page keeps the rest of the view', () => {
		expect(pageHref(at('/inventario?warehouse_id=w1&page=2'), 5)).toBe(
			'/inventario?warehouse_id=w1&page=5'
		);
	});

	it.each([
		['/inventario', '/inventario/editar/p1?from=%2Finventario%3F'],
		['/inventario?page=1&search=x', '/inventario/editar/p1?from=%2Finventario%3F'],
		[
			'/inventario?warehouse_id=w%201&page=3&sin_costo=1&repetidos=1',
			'/inventario/editar/p1?from=%2Finventario%3Fwarehouse_id%3Dw%2B1%26page%3D3%26sin_costo%3D1%26repetidos%3D1'
		]
	])('the editor of a row in %s comes back through %s', (address, href) => {
		expect(editorHref('p1', listQueryOf(at(address)))).toBe(href);
	});

	it('a filtered list keeps the warehouse', () => {
		expect(filteredHref('w1', 'sin_costo')).toBe('/inventario?warehouse_id=w1&sin_costo=1');
		expect(filteredHref(null, 'sin_costo')).toBe('/inventario?sin_costo=1');
	});

	it('other screens of the area keep the warehouse', () => {
		expect(withWarehouse('/inventario/nuevo', 'w 1')).toBe('/inventario/nuevo?warehouse_id=w+1');
		expect(withWarehouse('/inventario/nuevo', null)).toBe('/inventario/nuevo');
	});

	it.each([
		[{ column: 'nombre', order: 'asc' }, 'nombre', { column: 'nombre', order: 'desc' }],
		[{ column: 'nombre', order: 'desc' }, 'nombre', { column: 'nombre', order: 'asc' }],
		[{ column: 'nombre', order: 'desc' }, 'categoria', { column: 'categoria', order: 'asc' }]
	] as const)('sorted %j, a click on %s sorts %j', (current, column, next) => {
		expect(nextSort(current, column)).toEqual(next);
	});
});
