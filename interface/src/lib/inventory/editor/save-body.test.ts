import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { newProductForm, type ProductForm } from './form-state';
import { formFromProduct } from './load-product';
import { newModifierGroup, newModifierOption } from './modifiers';
import { newPresentationRow } from './presentations';
import { buildProductBody, type SaveContext } from './save-body';
import { built } from './test-support';
import { newVariantRow } from './variant-rows';

const shop: SaveContext = {
	restaurant: false,
	ivaDefault: 16,
	customColumns: [{ name: 'ean', type: 'barcode' }],
	loaded: null
};

const filled = (fields: Partial<ProductForm> = {}): ProductForm => ({
	...newProductForm(),
	nombre: ' Harina PAN ',
	almacenId: 'w1',
	precioUSD: '1,20',
	precioBs: '43,80',
	...fields
});

describe('saving a new product', () => {
	it('sends the body of the form', () => {
		expect(
			buildProductBody(
				filled({
					stock: '24',
					caracteristicas: [
						{ nombre: 'Marca', valor: 'PAN' },
						{ nombre: 'Color', valor: '' }
					]
				}),
				shop
			)
		).toEqual({
			ok: true,
			value: {
				nombre: 'Harina PAN',
				categoria: '',
				subcategoria: '',
				warehouse_id: 'w1',
				stock: 24,
				stock_minimo: null,
				sold_by_weight: false,
				unidad_base: 'Unidad',
				tipo_fiscal: 'exento',
				caracteristicas: { Marca: 'PAN' },
				availability_mode: 'stock',
				catalog_visible: true,
				featured: false,
				precio_usd: 1.2,
				precio_bs: 43.8,
				presentaciones: [
					{
						id: 'unidad',
						nombre: 'Unidad',
						factor: 1,
						precio_usd: 1.2,
						precio_bs: 43.8,
						activa: true
					}
				],
				alicuota_iva: 0
			}
		});
	});

	it.each([
		['an empty name', { nombre: ' ' }, 'El nombre es obligatorio'],
		['no warehouse', { almacenId: '' }, 'Selecciona un almacén'],
		[
			'an invalid custom field',
			{ customValues: { ean: '7591234567123' } },
			'Corrige los errores en los campos personalizados'
		],
		[
			'a stock that is no number',
			{ stock: 'diez' },
			'La cantidad en stock debe ser un número válido'
		],
		[
			'a negative stock',
			{ stock: '-1' },
			'La cantidad en stock debe ser un número entero mayor o igual a 0'
		],
		['no dollar price', { precioUSD: '0' }, 'El precio en USD debe ser un número válido mayor a 0'],
		['no bolívar price', { precioBs: '' }, 'El precio en Bs debe ser un número válido mayor a 0'],
		[
			'a pack named like the base unit',
			{
				showPresentaciones: true,
				presentacionesExtra: [
					{
						...newPresentationRow('o'),
						nombre: 'unidad',
						factor: '6',
						precioUsd: '6',
						precioBs: '219'
					}
				]
			},
			'La presentación "unidad" está repetida'
		],
		[
			'a variant without a name',
			{ vmVariantesDraft: [{ ...newVariantRow(), precioUsd: '2,00' }] },
			'Cada variante debe tener un nombre'
		],
		[
			'a taxed rate out of range',
			{ tipoFiscal: 'gravado', alicuotaIva: '150' },
			'La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados'
		],
		[
			'a cost without its twin',
			{ costoUSD: '1,00', costoBs: 'x' },
			'Los costos en USD/Bs deben ser números válidos'
		]
	] as const)('stops at %s', (_case, fields, error) => {
		expect(buildProductBody(filled(fields as Partial<ProductForm>), shop)).toEqual({
			ok: false,
			error
		});
	});

	it('lets the first failing rule win', () => {
		expect(buildProductBody(filled({ almacenId: '', precioUSD: '', stock: 'x' }), shop)).toEqual({
			ok: false,
			error: 'Selecciona un almacén'
		});
		expect(buildProductBody(filled({ precioUSD: '', costoUSD: 'x' }), shop)).toEqual({
			ok: false,
			error: 'El precio en USD debe ser un número válido mayor a 0'
		});
	});

	it.each([
		['gravado', '', 16],
		['gravado', '12,5', 12.5],
		['exento', '12', 0]
	] as const)(
		'a %s product with the rate %j saves alicuota_iva %j',
		(tipoFiscal, alicuotaIva, rate) => {
			const body = built(buildProductBody(filled({ tipoFiscal, alicuotaIva }), shop));
			expect(body.alicuota_iva).toBe(rate);
		}
	);

	it('adds what is given: measure unit, costs, pack costs, supplier, lists, custom values', () => {
		const body = built(
			buildProductBody(
				filled({
					soldByWeight: true,
					unitCategory: 'volumen',
					weightUnit: 'L',
					stock: '1,5',
					costoUSD: '0,80',
					costoBs: '29,20',
					costoPresentacionUSD: '0',
					costoPresentacionBs: '350,00',
					proveedor: ' Polar ',
					fechaCompra: '2025-03-01',
					catalogDescription: ' Rica ',
					showPreciosAdicionales: true,
					preciosAdicionales: [{ id: 'a1', nombre: 'Mayor', precioUsd: '1,00', precioBs: '' }],
					customValues: { ean: ' 75912345 ' }
				}),
				shop
			)
		);
		expect(body).toMatchObject({
			stock: 1.5,
			sold_by_weight: true,
			weight_unit: 'L',
			unidad_base: 'L',
			costo_usd: 0.8,
			costo_bs: 29.2,
			costo_presentacion_bs: 350,
			proveedor: 'Polar',
			fecha_compra: '2025-03-01',
			catalog_description: 'Rica',
			precios_adicionales: [{ id: 'a1', nombre: 'Mayor', precio_usd: 1, precio_bs: 0 }],
			ean: '75912345'
		});
		expect(body).not.toHaveProperty('costo_presentacion_usd');
	});

	it('sends restaurant members only in restaurants', () => {
		const restaurant = { ...shop, restaurant: true };
		const group = {
			...newModifierGroup(),
			nombre: 'Salsas',
			opciones: [{ ...newModifierOption(), nombre: 'Ajo' }]
		};
		const body = built(
			buildProductBody(
				filled({
					almacenId: '',
					tipoPreparacion: 'barra',
					estacionId: 'e1',
					modificadores: [group]
				}),
				restaurant
			)
		);
		expect(body).toMatchObject({
			tipo_preparacion: 'barra',
			estacion_id: 'e1',
			modificadores: [{ nombre: 'Salsas' }]
		});
		expect(body).not.toHaveProperty('warehouse_id');
		expect(built(buildProductBody(filled({ modificadores: [group] }), shop))).not.toHaveProperty(
			'modificadores'
		);
	});
});

describe('saving changes', () => {
	const loaded: Producto = {
		_id: 'p1',
		nombre: 'Franela',
		warehouse_id: 'w1',
		precio_usd: 8,
		precio_bs: 292,
		stock: 9,
		tipo_fiscal: 'exento',
		presentaciones: [
			{ id: 'unidad', nombre: 'Unidad', factor: 1, precio_usd: 8, precio_bs: 292, activa: true },
			{
				id: 'caja',
				nombre: 'Caja',
				factor: 6,
				precio_usd: 45,
				precio_bs: 1642.5,
				activa: true,
				stock_propio: 2
			},
			{ id: 'bulto', nombre: 'Bulto', factor: 12, precio_usd: 80, precio_bs: 2920, activa: false }
		],
		variantes: [
			{
				id: 's',
				nombre: 'S',
				atributos: {},
				precio_usd: null,
				precio_bs: null,
				stock: 3,
				activa: true
			}
		],
		variante_dimensiones: null
	};
	const edit: SaveContext = { ...shop, loaded };
	const opened = () =>
		formFromProduct(loaded, { customColumns: shop.customColumns, rateKey: 'oficial' }).form;

	it('sends no product stock when the count was not touched', () => {
		const body = built(buildProductBody(opened(), edit));
		expect(body).not.toHaveProperty('stock');
		expect(body).not.toHaveProperty('stock_cargado');
	});

	it.each([
		['12', { stock: 12, stock_cargado: 9 }],
		['', { stock: null, stock_cargado: 9 }]
	])('sends a changed stock %j with the count it loaded', (stock, members) => {
		expect(built(buildProductBody({ ...opened(), stock }, edit))).toMatchObject(members);
	});

	it('refuses a stock that is no number', () => {
		expect(buildProductBody({ ...opened(), stock: 'nueve' }, edit)).toEqual({
			ok: false,
			error: 'La cantidad en stock debe ser un número válido'
		});
	});

	it('sends only the stored counts a person changed, with the counts they loaded', () => {
		const form = opened();
		const body = built(
			buildProductBody(
				{
					...form,
					vmVariantesDraft: [
						{ ...form.vmVariantesDraft[0]!, stock: '5' },
						{ ...newVariantRow('M'), id: 'm', stock: '2' }
					],
					presentacionesExtra: [
						...form.presentacionesExtra,
						{
							...newPresentationRow('o'),
							id: 'par',
							nombre: 'Par',
							factor: '2',
							precioUsd: '15',
							precioBs: '547,5',
							stockPropioOn: true,
							stockPropio: '4'
						}
					]
				},
				edit
			)
		);
		expect(body.variantes).toEqual([
			expect.objectContaining({ id: 's', stock: 5, stock_cargado: 3 }),
			expect.not.objectContaining({ stock_cargado: expect.anything() })
		]);
		const packs = body.presentaciones as { id: string }[];
		expect(packs.map((p) => p.id)).toEqual(['unidad', 'caja', 'bulto', 'par']);
		// Unchanged counts stay out: the service keeps what it has, even if a sale moved it.
		expect(packs[1]).not.toHaveProperty('stock_propio');
		expect(packs[1]).not.toHaveProperty('stock_propio_cargado');
		expect(packs[2]).toMatchObject({ activa: false });
		expect(packs[2]).not.toHaveProperty('stock_propio');
		expect(packs[3]).toMatchObject({ stock_propio: 4 });
		expect(packs[3]).not.toHaveProperty('stock_propio_cargado');

		const switchedOff = built(
			buildProductBody(
				{
					...form,
					presentacionesExtra: form.presentacionesExtra.map((row) =>
						row.id === 'caja' ? { ...row, stockPropioOn: false } : row
					)
				},
				edit
			)
		);
		expect((switchedOff.presentaciones as object[])[1]).toMatchObject({
			stock_propio: null,
			stock_propio_cargado: 2
		});
	});

	it('sends the members an update must clear or keep', () => {
		const body = built(
			buildProductBody(
				{ ...opened(), costoUSD: '', costoBs: '3,00', customValues: {} },
				{ ...edit, restaurant: true }
			)
		);
		expect(body).toMatchObject({
			estacion_id: null,
			precios_adicionales: [],
			caracteristicas: {},
			catalog_description: '',
			modificadores: null,
			variante_dimensiones: null,
			costo_bs: 3,
			ean: null
		});
		expect(body).not.toHaveProperty('costo_usd');
	});

	it('checks each cost on its own', () => {
		expect(buildProductBody({ ...opened(), costoUSD: 'x' }, edit)).toEqual({
			ok: false,
			error: 'El costo en USD debe ser un número válido'
		});
		expect(buildProductBody({ ...opened(), costoBs: 'x' }, edit)).toEqual({
			ok: false,
			error: 'El costo en Bs debe ser un número válido'
		});
	});
});
