import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { availableProducts, isSellable } from '.';
import { pack, product, variant } from './test-support';

describe('isSellable', () => {
	it.each([
		['a product with stock', product({ stock: 3 }), true],
		['a product without stock', product({ stock: 0 }), false],
		['a product without a stock field', product({ stock: undefined }), false],
		['a service without stock', product({ stock: 0, availability_mode: 'service' }), true],
		['an on-demand product', product({ stock: 0, availability_mode: 'on_demand' }), true],
		['a product in stock mode', product({ stock: 0, availability_mode: 'stock' }), false],
		[
			'a product whose active variant has stock',
			product({ stock: 0, variantes: [variant({ stock: 0 }), variant({ stock: 2 })] }),
			true
		],
		[
			'a product whose variants are sold out',
			product({ stock: 9, variantes: [variant({ stock: 0 })] }),
			false
		],
		[
			'a product whose only stocked variant is inactive',
			product({
				stock: 9,
				variantes: [variant({ stock: 0 }), variant({ stock: 4, activa: false })]
			}),
			false
		],
		[
			'a pack with its own count',
			product({
				stock: 0,
				presentaciones: [pack({ stock_propio: 0 }), pack({ id: 'c', stock_propio: 2 })]
			}),
			true
		],
		[
			'packs whose own counts are 0',
			product({ stock: 9, presentaciones: [pack({ stock_propio: 0 })] }),
			false
		],
		[
			'an inactive pack with its own count',
			product({ stock: 9, presentaciones: [pack({ stock_propio: 4, activa: false })] }),
			true
		],
		['packs without own count', product({ stock: 5, presentaciones: [pack({ factor: 12 })] }), true]
	])('%s', (_, p, sellable) => {
		expect(isSellable(p, false)).toBe(sellable);
	});

	it('sells everything without inventory', () => {
		expect(isSellable(product({ stock: 0 }), true)).toBe(true);
	});
});

describe('availableProducts', () => {
	const list: Producto[] = [
		product({ _id: 'a', nombre: 'Harina PAN', categoria: 'Víveres', warehouse_id: 'w1' }),
		product({ _id: 'b', nombre: 'Arroz', categoria: 'Granos', warehouse_id: 'w1', stock: 0 }),
		product({ _id: 'c', nombre: 'Café', categoria: 'Bebidas', warehouse_id: 'w2' }),
		product({ _id: 'd', nombre: 'Pan dulce', categoria: 'Panadería', warehouse_id: 'w2' })
	];
	const ids = (found: Producto[]) => found.map((p) => p._id);

	it.each([
		['every warehouse when none is chosen', null, false, '', ['a', 'c', 'd']],
		['the chosen warehouse', 'w1', false, '', ['a']],
		['unsold stock without inventory', 'w1', true, '', ['a', 'b']],
		['a name in any case', null, false, 'pan', ['a', 'd']],
		['a category', null, false, 'BEBIDAS', ['c']],
		['a search with blanks around', null, false, '  café ', ['c']],
		['no match', null, false, 'xyz', []],
		['no match across name and category', null, false, 'pan\nv', []]
	])('lists %s', (_, warehouseId, noInventory, search, expected) => {
		expect(ids(availableProducts(list, warehouseId, noInventory, search))).toEqual(expected);
	});
});
