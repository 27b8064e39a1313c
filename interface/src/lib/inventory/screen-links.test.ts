import { describe, expect, it } from 'vitest';
import {
	editableWarehouse,
	purchaseInvitation,
	rowRights,
	topLinks,
	utilityLinks
} from './screen-links';

const WAREHOUSES = [
	{ _id: 'w2', is_default: false },
	{ _id: 'w1', is_default: true }
];
const granting =
	(...keys: string[]) =>
	(key: string) =>
		keys.includes(key);

describe('where the inventory screen leads', () => {
	it.each([
		[false, ['Home /home', 'Almacenes /almacenes', 'Ventas /ventas']],
		[true, ['Home /home', 'Menú /inventario?warehouse_id=w1', 'Mesas /food/mesas']]
	])('restaurant %s: %j', (restaurant, links) => {
		expect(topLinks(restaurant, 'w1').map((l) => `${l.label} ${l.href}`)).toEqual(links);
	});

	it.each([
		['w3', 'w3'],
		[null, 'w1']
	])('"Editar almacén" listing %s opens %s', (listed, opened) => {
		expect(editableWarehouse(listed, WAREHOUSES)).toBe(opened);
	});

	it('without a main warehouse the first one is edited; with none, none', () => {
		expect(editableWarehouse(null, [{ _id: 'w7', is_default: false }])).toBe('w7');
		expect(editableWarehouse(null, [])).toBeNull();
	});

	it.each([
		[
			['products.update', 'products.delete', 'warehouses.update'],
			['Configurar Columnas', 'Gestionar almacenes', 'Editar almacén']
		],
		[['products.update'], []],
		[['products.update', 'products.delete'], ['Configurar Columnas']],
		[['warehouses.update'], ['Gestionar almacenes', 'Editar almacén']]
	])('with %j the utilities are %j', (keys, labels) => {
		const links = utilityLinks({
			allows: granting(...keys),
			warehouseId: null,
			warehouses: WAREHOUSES
		});
		expect(links.map((l) => l.label)).toEqual(labels);
	});

	it('the utilities keep the warehouse listed', () => {
		const links = utilityLinks({ allows: () => true, warehouseId: 'w2', warehouses: WAREHOUSES });
		expect(links.map((l) => l.href)).toEqual([
			'/inventario/configurar-columnas?warehouse_id=w2',
			'/almacenes',
			'/almacenes/w2/editar'
		]);
	});

	it('a restaurant buys supplies', () => {
		expect(purchaseInvitation(true, null)).toEqual({
			href: '/inventario/compras',
			title: '¿Compraste insumos?',
			text: 'Registra tus facturas y compras'
		});
		expect(purchaseInvitation(false, 'w1').title).toBe('¿Compraste mercancía?');
	});

	it.each([
		[
			['products.update', 'products.delete'],
			'owner',
			{ edit: true, remove: true, actionsColumn: true, configure: true }
		],
		[
			['products.update', 'products.delete'],
			'employee',
			{ edit: true, remove: true, actionsColumn: false, configure: true }
		],
		[
			['products.delete'],
			'admin',
			{ edit: false, remove: true, actionsColumn: true, configure: false }
		],
		[[], 'viewer', { edit: false, remove: false, actionsColumn: false, configure: false }]
	])('%j as %s may %j', (keys, role, rights) => {
		expect(rowRights(granting(...keys), role)).toEqual(rights);
	});
});
