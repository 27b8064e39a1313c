import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope, type Producto } from '$lib/core/api';
import { STORAGE_KEYS } from '$lib/core/storage';
import { listQueryOf } from './list-address';
import { loadInventory, type InventoryCalls } from './load-inventory';
import { cachedProducts } from './product-cache';

const SORT = { column: 'nombre', order: 'asc' } as const;
const product = (
	nombre: string,
	warehouse_id: string,
	fields: Partial<Producto> = {}
): Producto => ({
	_id: nombre,
	nombre,
	warehouse_id,
	...fields
});
const ALL = [
	product('Arroz', 'w1', { codigo_barra: '7591111' }),
	product('Harina PAN', 'w1'),
	product('Aceite', 'w2', { codigo_barra: '7592222' })
];

function answering(
	products: Producto[],
	meta: Record<string, unknown> | undefined,
	settings: unknown = { business_mode: 'inventory' }
): InventoryCalls {
	return {
		list: vi.fn(() =>
			Promise.resolve({
				success: true,
				data: { products, warehouses: [{ _id: 'w1', nombre: 'Principal', is_default: true }] },
				meta
			} as Envelope)
		),
		getConfig: vi.fn(() => Promise.resolve({ success: true, data: settings } as Envelope))
	};
}

function failing(error: Error): InventoryCalls {
	return {
		list: vi.fn(() => Promise.reject(error)),
		getConfig: vi.fn(() => Promise.reject(error))
	};
}

const load = (address: string, calls: InventoryCalls) =>
	loadInventory(listQueryOf(new URL(address, 'http://localhost')), SORT, undefined, calls);

beforeEach(() => localStorage.clear());
afterEach(() => localStorage.clear());

describe('loading the list', () => {
	it.each([
		{ address: '/inventario', total: 3, kept: true },
		{ address: '/inventario?warehouse_id=all', total: 3, kept: true },
		{ address: '/inventario?warehouse_id=null', total: 3, kept: true },
		{ address: '/inventario', total: 40, kept: false },
		{ address: '/inventario?warehouse_id=w1', total: 3, kept: false },
		{ address: '/inventario?search=arroz', total: 3, kept: false },
		{ address: '/inventario?sin_costo=1', total: 3, kept: false },
		{ address: '/inventario?repetidos=1', total: 3, kept: false }
	])(
		'$address with $total in all: the device keeps a copy: $kept',
		async ({ address, total, kept }) => {
			const earlier = [product('Antes', 'w9')];
			localStorage.setItem(STORAGE_KEYS.productosCache, JSON.stringify(earlier));
			await load(address, answering(ALL, { page: 1, per_page: 20, total, pages: 1 }));
			expect(cachedProducts()).toEqual(kept ? ALL : earlier);
		}
	);

	it('an answer without a total never replaces the copy', async () => {
		await load('/inventario', answering(ALL, undefined));
		expect(cachedProducts()).toBeNull();
	});

	it('takes the page, the warehouse’s name and the mode from the answers', async () => {
		const data = await load(
			'/inventario?warehouse_id=w1&page=2',
			answering(ALL, undefined, { business_mode: 'no_inventory' })
		);
		expect(data.view).toMatchObject({
			warehouseId: 'w1',
			warehouseName: 'Principal',
			meta: { page: 2, per_page: 20, total: 0, pages: 1 },
			noInventory: true,
			offline: false
		});
	});

	it.each([
		['/inventario?warehouse_id=w1', ['Arroz', 'Harina PAN']],
		['/inventario?warehouse_id=all', ['Arroz', 'Harina PAN', 'Aceite']],
		['/inventario?warehouse_id=w1&search=HARINA', ['Harina PAN']],
		['/inventario?search=7592', ['Aceite']],
		['/inventario?warehouse_id=w3', []]
	])('offline, %s shows the kept %j as one page', async (address, names) => {
		localStorage.setItem(STORAGE_KEYS.productosCache, JSON.stringify(ALL));
		const data = await load(address, failing(new Error('No se pudo conectar')));
		expect(data.view?.offline).toBe(true);
		expect(data.view?.products.map((p) => p.nombre)).toEqual(names);
		expect(data.view?.meta).toEqual({
			page: 1,
			per_page: names.length || 20,
			total: names.length,
			pages: 1
		});
	});

	it('offline, the heading names the warehouse from the list kept on this device', async () => {
		localStorage.setItem(STORAGE_KEYS.productosCache, JSON.stringify(ALL));
		localStorage.setItem(
			STORAGE_KEYS.almacenesCache,
			JSON.stringify([{ _id: 'w2', nombre: 'Depósito', is_default: false }])
		);
		const data = await load('/inventario?warehouse_id=w2', failing(new Error('x')));
		expect(data.view?.warehouseName).toBe('Depósito');
		expect((await load('/inventario', failing(new Error('x')))).view?.warehouseName).toBe(
			'Almacén'
		);
	});

	it.each([
		[new ApiError(500, 'Fallo del servidor'), 'Fallo del servidor'],
		[new Error(''), 'Error al cargar el inventario']
	])('without a copy, %s is told', async (error, message) => {
		expect(await load('/inventario', failing(error))).toEqual({ view: null, error: message });
	});

	it('a lost session leaves for the sign-in screen, even with a copy', async () => {
		localStorage.setItem(STORAGE_KEYS.productosCache, JSON.stringify(ALL));
		await expect(
			load('/inventario', failing(new ApiError(401, 'No autenticado')))
		).rejects.toMatchObject({
			status: 307,
			location: '/auth/login'
		});
	});

	it('an unreadable copy counts as none', async () => {
		localStorage.setItem(STORAGE_KEYS.productosCache, '{roto');
		expect((await load('/inventario', failing(new Error('x')))).error).toBe('x');
	});
});
