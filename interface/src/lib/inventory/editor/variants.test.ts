import { describe, expect, it } from 'vitest';
import type { Variante } from '$lib/core/api';
import { built } from './test-support';
import { addOption, removeOption, startVariantEditor, variantReport } from './variant-editor';
import { newVariantRow, variantRowOf, type VariantRow } from './variant-rows';
import { buildVariantes } from './variants';

const storedVariant = (fields: Partial<Variante>): Variante => ({
	id: 'v',
	nombre: '',
	atributos: {},
	precio_usd: null,
	precio_bs: null,
	stock: 0,
	activa: true,
	...fields
});

const row = (fields: Partial<VariantRow>): VariantRow => ({ ...newVariantRow(), ...fields });

describe('the variant list saved with dimensions', () => {
	const tallaColor = [
		storedVariant({
			id: 'sr',
			nombre: 'S / Rojo',
			atributos: { Talla: 'S', Color: 'Rojo' },
			stock: 2
		}),
		storedVariant({ id: 'sa', nombre: 'S / Azul', atributos: { Talla: 'S', Color: 'Azul' } }),
		storedVariant({ id: 'mr', nombre: 'M / Rojo', atributos: { Talla: 'M', Color: 'Rojo' } }),
		storedVariant({ id: 'ma', nombre: 'M / Azul', atributos: { Talla: 'M', Color: 'Azul' } }),
		storedVariant({ id: 'old', nombre: 'XL / Verde', activa: false, precio_usd: 0, precio_bs: 0 })
	];

	it('on the edit route saves removed combinations, and those already removed, inactive', () => {
		const start = startVariantEditor(tallaColor.map(variantRowOf), ['Talla', 'Color']);
		const report = variantReport(built(removeOption(start, 'Talla', 'M')));
		const saved = built(buildVariantes(report, tallaColor));
		expect(saved.dimensiones).toEqual(['Talla', 'Color']);
		expect(saved.variantes.map((v) => [v.id, v.nombre, v.activa, v.stock])).toEqual([
			['sr', 'S / Rojo', true, 2],
			['sa', 'S / Azul', true, 0],
			['mr', 'M / Rojo', false, 0],
			['ma', 'M / Azul', false, 0],
			['old', 'XL / Verde', false, 0]
		]);
		expect(saved.variantes[2]).toEqual({
			id: 'mr',
			nombre: 'M / Rojo',
			atributos: { Talla: 'M', Color: 'Rojo' },
			precio_usd: 0,
			precio_bs: 0,
			stock: 0,
			activa: false
		});
	});

	it('sends prices above 0 rounded, else null (inherited), and whole stock', () => {
		const state = addOption(startVariantEditor([], ['Talla']), 'Talla', 'S');
		const [s] = variantReport(state).variantes;
		const edited = {
			...s!,
			precioUsd: '5,555',
			precioBs: '0',
			stock: '-2',
			costoUsd: '3,00',
			costoBs: 'x',
			barcode: ' ab12 '
		};
		const saved = built(buildVariantes({ variantes: [edited], dimensiones: ['Talla'] }, null));
		expect(saved.variantes).toEqual([
			{
				id: s!.id,
				nombre: 'S',
				atributos: { Talla: 'S' },
				precio_usd: 5.56,
				precio_bs: null,
				stock: 0,
				activa: true,
				costo_usd: 3,
				barcode: 'AB12'
			}
		]);
	});
});

describe('the variant list saved without dimensions', () => {
	it('leaves removed rows and blank new rows out of a new product', () => {
		const saved = built(
			buildVariantes(
				{
					variantes: [
						row({ id: 'a', nombre: 'Talla S', stock: '3', qrInterno: 'Q1' }),
						row({ id: 'b', nombre: 'Talla M', activa: false }),
						row({ id: 'c' })
					],
					dimensiones: []
				},
				null
			)
		);
		expect(saved.dimensiones).toBeUndefined();
		expect(saved.variantes).toEqual([
			{
				id: 'a',
				nombre: 'Talla S',
				atributos: {},
				precio_usd: null,
				precio_bs: null,
				stock: 3,
				activa: true,
				qr_interno: 'Q1'
			}
		]);
	});

	it('sends every stored variant not kept active as inactive on an update, and dimensions null', () => {
		const loaded = [
			storedVariant({ id: 'a', nombre: 'Talla S', stock: 4 }),
			storedVariant({ id: 'b', nombre: 'Talla M', stock: 1 })
		];
		const rows = [
			...loaded.map(variantRowOf).map((r) => (r.id === 'b' ? { ...r, activa: false } : r)),
			row({ id: 'new', nombre: 'Quitada', activa: false })
		];
		const saved = built(buildVariantes({ variantes: rows, dimensiones: [] }, loaded));
		expect(saved.dimensiones).toBeNull();
		expect(saved.variantes.map((v) => [v.id, v.activa, v.stock])).toEqual([
			['a', true, 4],
			['b', false, 0]
		]);
	});

	it.each([
		[
			'a row with a price and no name',
			[row({ precioUsd: '2,00' })],
			'Cada variante debe tener un nombre'
		],
		[
			'a stored row whose name was erased',
			[row({ id: 'a', nombre: ' ' })],
			'Cada variante debe tener un nombre'
		],
		[
			'a name repeated without case',
			[row({ nombre: 'Rojo' }), row({ nombre: 'ROJO ' })],
			'La variante "ROJO" está repetida'
		]
	])('refuses %s', (_case, variantes, error) => {
		expect(
			buildVariantes({ variantes, dimensiones: [] }, [
				storedVariant({ id: 'a', nombre: 'Talla S' })
			])
		).toEqual({ ok: false, error });
	});
});
