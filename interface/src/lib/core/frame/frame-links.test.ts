import { describe, expect, it } from 'vitest';
import { frameAllows } from './frame-permission';
import { mayOpen } from '../session';
import { homeLinks } from './home-links';
import { inventoryActions } from './inventory-links';

const url = (address: string) => new URL(address, 'https://app.negova.test');
const ALL = ['Tasa de Cambio', 'Categorías', 'Buscar', 'Compras y Facturas', 'Nuevo Producto'];

describe('the inventory top bar', () => {
	it.each([
		['owner', ['*'], ALL],
		['employee', ['*'], ['Tasa de Cambio', 'Categorías', 'Buscar', 'Nuevo Producto']],
		['cocina', ['*'], ['Tasa de Cambio', 'Categorías', 'Compras y Facturas', 'Nuevo Producto']],
		['viewer', [], ['Buscar']],
		[
			'admin',
			['products.update', 'transactions.create'],
			['Tasa de Cambio', 'Buscar', 'Compras y Facturas']
		]
	])('%s with %o sees %o', (role, permissions, labels) => {
		const allows = (key: string) =>
			frameAllows({ user: {}, organization: { _id: 'o' }, permissions }, {}, key);
		expect(inventoryActions({ url: url('/inventario'), role, allows }).map((a) => a.label)).toEqual(
			labels
		);
	});

	it.each([
		['/inventario?warehouse_id=w1', '?warehouse_id=w1'],
		['/inventario?warehouse_id=null', ''],
		['/inventario?warehouse_id=undefined', ''],
		['/inventario?warehouse_id=', ''],
		['/inventario?warehouse_id=a%26b', '?warehouse_id=a%26b']
	])('%s keeps %s on every link', (address, query) => {
		const actions = inventoryActions({ url: url(address), role: 'owner', allows: () => true });
		expect(actions.map((a) => a.href)).toEqual([
			`/inventario/tasa-dolar${query}`,
			`/inventario/categorias${query}`,
			`/inventario/buscar${query}`,
			`/inventario/compras${query}`,
			`/inventario/nuevo${query}`
		]);
	});

	it('marks the link of the current screen', () => {
		const actions = inventoryActions({
			url: url('/inventario/compras/nueva'),
			role: 'owner',
			allows: () => true
		});
		expect(actions.filter((a) => a.active).map((a) => a.label)).toEqual(['Compras y Facturas']);
	});
});

describe('frame permissions', () => {
	const none = { user: null, organization: null, permissions: [] };
	it.each([
		['an account without a business', { user: {}, organization: null, permissions: [] }, {}, true],
		[
			'the store grants it',
			{ user: {}, organization: {}, permissions: ['products.create'] },
			{},
			true
		],
		['the store grants all', { user: {}, organization: {}, permissions: ['*'] }, {}, true],
		[
			'the store lacks it',
			{ user: {}, organization: {}, permissions: ['reports.read'] },
			{},
			false
		],
		[
			'an empty store reads the route data',
			none,
			{ user: {}, organization: {}, permissions: ['products.create'] },
			true
		],
		['nobody', none, {}, false]
	])('%s → %s', (_case, store, data, allowed) =>
		expect(frameAllows(store as never, data, 'products.create')).toBe(allowed)
	);
});

describe('the home page offers only reachable screens', () => {
	const org = { _id: 'o', subscription_plan: 'starter' };
	it.each([
		[{ role: 'owner', organization: org }, ['*'], 6],
		[{ role: 'viewer', organization: org }, [], 5],
		[{ role: 'employee', organization: org }, ['*'], 3],
		[{ role: 'mesero', organization: org }, ['*'], 2]
	])('%o with %o is offered %i screens', (source, permissions, count) => {
		const links = homeLinks(
			source,
			(key) => permissions.includes('*') || permissions.includes(key)
		);
		expect(links).toHaveLength(count);
		for (const link of links) expect(mayOpen(source, link.href)).toBe(true);
	});
});
