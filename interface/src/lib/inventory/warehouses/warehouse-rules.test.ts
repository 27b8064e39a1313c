import { describe, expect, it } from 'vitest';
import type { Almacen } from '$lib/core/api';
import { newWarehouseForm, warehouseBody, warehouseFormOf } from './warehouse-form';
import { deleteQuestion, locationText, productCountText, warehouseOffers } from './warehouse-rules';

const warehouse = (extra: Partial<Almacen> = {}): Almacen => ({
	_id: 'w1',
	nombre: 'Depósito',
	is_default: false,
	product_count: 0,
	...extra
});

describe('a warehouse card', () => {
	it.each([
		[0, '0 productos'],
		[1, '1 producto'],
		[2, '2 productos'],
		[undefined, '0 productos']
	])('counts %j products as "%s"', (n, text) => {
		expect(productCountText(n)).toBe(text);
	});

	it.each([
		['Av. Bolívar, Valencia', 'Av. Bolívar, Valencia'],
		['   ', 'Ubicación Principal'],
		[undefined, 'Ubicación Principal']
	])('shows the address %j as "%s"', (direccion, text) => {
		expect(locationText({ direccion })).toBe(text);
	});

	it('asks about the deletion naming the warehouse', () => {
		expect(deleteQuestion('Cava')).toBe('¿Estás seguro de que deseas eliminar el almacén "Cava"?');
	});
});

describe('what the screen offers', () => {
	const all = () => true;
	const only =
		(...keys: string[]) =>
		(key: string) =>
			keys.includes(key);

	it.each([
		{
			case: 'everything to the owner',
			allows: all,
			count: 2,
			create: true,
			edit: true,
			transfer: true
		},
		{
			case: 'no transfer with one warehouse',
			allows: all,
			count: 1,
			create: true,
			edit: true,
			transfer: false
		},
		{
			case: 'transfers with products.update only',
			allows: only('products.update'),
			count: 3,
			create: false,
			edit: false,
			transfer: true
		},
		{
			case: 'nothing to a reader',
			allows: only('reports.read'),
			count: 3,
			create: false,
			edit: false,
			transfer: false
		}
	])('$case', ({ allows, count, create, edit, transfer }) => {
		expect(warehouseOffers(allows, count)).toMatchObject({ create, edit, transfer });
	});

	it.each([
		{ case: 'an empty secondary warehouse', w: warehouse(), allows: all, offered: true },
		{ case: 'the main warehouse', w: warehouse({ is_default: true }), allows: all, offered: false },
		{
			case: 'one holding products',
			w: warehouse({ product_count: 4 }),
			allows: all,
			offered: false
		},
		{
			case: 'without warehouses.delete',
			w: warehouse(),
			allows: only('warehouses.update'),
			offered: false
		}
	])('delete for $case: $offered', ({ w, allows, offered }) => {
		expect(warehouseOffers(allows, 2).delete(w)).toBe(offered);
	});
});

describe('the warehouse forms', () => {
	it('start a new warehouse from the preset look', () => {
		expect(newWarehouseForm()).toMatchObject({ color: '#ff5b64', icon: 'archive', nombre: '' });
	});

	it('edit an old record with its box icon as the store and a missing colour as Teal', () => {
		const form = warehouseFormOf(
			warehouse({ icon: 'box', color: undefined, direccion: 'Calle 5' })
		);
		expect(form).toMatchObject({ icon: 'store', color: '#1ec6b6', direccion: 'Calle 5' });
	});

	it('refuse an empty name', () => {
		expect(warehouseBody({ ...newWarehouseForm(), nombre: '   ' })).toEqual({
			error: 'El nombre es obligatorio'
		});
	});

	it.each([
		{ case: 'a new warehouse', record: null, makeMain: true, isDefault: undefined },
		{ case: 'a secondary one switched on', record: warehouse(), makeMain: true, isDefault: true },
		{
			case: 'a secondary one left off',
			record: warehouse(),
			makeMain: false,
			isDefault: undefined
		},
		{
			case: 'the main one',
			record: warehouse({ is_default: true }),
			makeMain: true,
			isDefault: undefined
		}
	])(
		'send trimmed fields, and is_default only for $case when due',
		({ record, makeMain, isDefault }) => {
			const form = {
				...newWarehouseForm(),
				nombre: '  Cava  ',
				descripcion: ' Vinos ',
				direccion: ' Sótano ',
				makeMain
			};
			const built = warehouseBody(form, record);
			expect(built).toEqual({
				body: {
					nombre: 'Cava',
					descripcion: 'Vinos',
					direccion: 'Sótano',
					color: '#ff5b64',
					icon: 'archive',
					...(isDefault ? { is_default: true } : {})
				}
			});
		}
	);
});
