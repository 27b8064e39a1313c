import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { rowView, type PricingConfig } from '.';
import { choices, config, pack, product, variant } from './test-support';

const boxes = product({
	stock: 30,
	presentaciones: [pack(), pack({ id: 'caja', nombre: 'Caja', factor: 12 })]
});
const inBoxes = choices({ presentations: { p1: 'caja' } });

describe('the stock cell', () => {
	it.each([
		['"—" without inventory', boxes, choices(), { noInventory: true }, '—', null, null],
		[
			'the mode of an on-demand product',
			product({ availability_mode: 'on_demand' }),
			choices(),
			{},
			'A pedido',
			null,
			null
		],
		[
			'the mode of a service',
			product({ availability_mode: 'service' }),
			choices(),
			{},
			'Servicio',
			null,
			null
		],
		[
			'the mode of an unlimited product',
			product({ availability_mode: 'unlimited' }),
			choices(),
			{},
			'Ilimitado',
			null,
			null
		],
		[
			'the mode of a quoted product',
			product({ availability_mode: 'quote' }),
			choices(),
			{},
			'Cotización',
			null,
			null
		],
		['the whole boxes the stock fills', boxes, inBoxes, {}, '2', 2, 'ok'],
		['the units', boxes, choices(), {}, '30', 30, 'ok'],
		['few units as low', product({ stock: 5 }), choices(), {}, '5', 5, 'low'],
		['no units as sold out', product({ stock: 0 }), choices(), {}, '0', 0, 'out'],
		[
			'the sealed boxes of their own count',
			product({ stock: 30, presentaciones: [pack({ factor: 12, stock_propio: 3 })] }),
			choices(),
			{},
			'3',
			3,
			'low'
		],
		['"∞" without a stock field', product({ stock: null }), choices(), {}, '∞', null, null],
		[
			'the stock of a weight product',
			product({ sold_by_weight: true, stock: 2.5 }),
			choices(),
			{},
			'2,5',
			2.5,
			'low'
		],
		[
			'the chosen variant',
			product({ variantes: [variant(), variant({ id: 'v2', stock: 9 })] }),
			choices({ variants: { p1: 'v2' } }),
			{},
			'9',
			9,
			'ok'
		]
	] as [
		string,
		Producto,
		ReturnType<typeof choices>,
		Partial<PricingConfig>,
		string,
		number | null,
		string | null
	][])('shows %s', (_, p, c, over, cell, limit, state) => {
		const view = rowView(p, c, config(over), []);
		expect([view.stockCell, view.limit, view.stockState]).toEqual([cell, limit, state]);
	});
});

describe('the quantity controls', () => {
	const at = (p: Producto, quantity: number, over: Partial<PricingConfig> = {}, c = choices()) => {
		const view = rowView(
			p,
			{ ...c, quantities: { [`p1::pres::${c.presentations.p1 ?? 'unidad'}`]: quantity } },
			config(over),
			[]
		);
		return [view.canDecrease, view.canIncrease, view.quantityEditable];
	};

	it.each([
		['nothing in the cart', boxes, 0, {}, choices(), [false, true, true]],
		['some in the cart', boxes, 1, {}, inBoxes, [true, true, true]],
		['at the limit', boxes, 2, {}, inBoxes, [true, false, true]],
		['a limit of 0', product({ stock: 0 }), 0, {}, choices(), [false, false, false]],
		[
			'no inventory and nothing in the cart',
			product({ stock: 0 }),
			0,
			{ noInventory: true },
			choices(),
			[true, true, true]
		]
	] as [string, Producto, number, Partial<PricingConfig>, ReturnType<typeof choices>, boolean[]][])(
		'with %s',
		(_, p, quantity, over, c, expected) => {
			expect(at(p, quantity, over, c)).toEqual(expected);
		}
	);
});

describe('the row', () => {
	it.each([
		[
			'the configured rate for a taxed product without its own',
			product({ tipo_fiscal: 'gravado' }),
			12,
			'IVA 12%'
		],
		['its own rate', product({ tipo_fiscal: 'gravado', alicuota_iva: 8.5 }), 12, 'IVA 8,5%'],
		['none when exempt', product({ tipo_fiscal: 'exento', alicuota_iva: 16 }), 12, null]
	])('carries a VAT badge with %s', (_, p, ivaDefaultPct, badge) => {
		expect(rowView(p, choices(), config({ ivaDefaultPct }), []).vatBadge).toBe(badge);
	});

	const tiered = product({
		presentaciones: [
			pack({
				precio_usd: 10,
				precios_volumen: [
					{ cantidad_minima: 6, precio_usd: 9, precio_bs: 0, etiqueta: 'Media docena' }
				]
			})
		]
	});

	it.each([
		[0, 10, null],
		[6, 9, { price: 9, listPrice: 10, label: 'Media docena' }]
	])('prices %s units at $%s with volume %j', (quantity, price, volume) => {
		const view = rowView(
			tiered,
			choices({ quantities: { 'p1::pres::unidad': quantity } }),
			config(),
			[]
		);
		expect(view).toMatchObject({ price, volume, hasVolumePrices: true, quantity });
	});

	it('prices with the customer discount and the chosen tier', () => {
		const discount = {
			producto_id: 'p1',
			presentacion_id: null,
			tipo: 'porcentaje' as const,
			valor: 10
		};
		expect(rowView(tiered, choices(), config(), [discount]).price).toBe(9);
		const withTier = {
			...tiered,
			precios_adicionales: [{ id: 't', nombre: 'Mayor', precio_usd: 7, precio_bs: 0 }]
		};
		expect(
			rowView(withTier, choices({ tiers: { 'p1::pres::unidad': 't' } }), config(), [discount]).price
		).toBe(7);
	});

	it("shows a variant's price, else the product's while options are incomplete", () => {
		const p = product({ precio: { usd: 4, bs: 0 }, variantes: [variant({ precio_usd: 6 })] });
		expect(rowView(p, choices(), config(), []).price).toBe(6);
		const dimensional = { ...p, variante_dimensiones: ['Color'] };
		expect(rowView(dimensional, choices(), config(), [])).toMatchObject({
			price: 4,
			key: null,
			hasVolumePrices: false
		});
	});

	it.each([
		[{ sold_by_weight: true, weight_unit: 'g' }, 100, 'Gramos'],
		[{ sold_by_weight: true, weight_unit: 'ml' }, 100, 'Mililitros'],
		[{ sold_by_weight: true, weight_unit: 'cm' }, 100, 'Centímetros'],
		[{ sold_by_weight: true, weight_unit: 'kg' }, 0.1, 'Kilogramos'],
		[{ sold_by_weight: true, weight_unit: 'L' }, 0.1, 'Litros'],
		[{ sold_by_weight: true, weight_unit: 'saco' }, 0.1, 'saco'],
		[{ sold_by_weight: true }, 0.1, 'Medida'],
		[{ sold_by_weight: false, weight_unit: 'g' }, 1, 'Gramos']
	] as [Partial<Producto>, number, string][])(
		'steps %j by %s in %s',
		(over, stepSize, weightUnitName) => {
			expect(rowView(product(over), choices(), config(), [])).toMatchObject({
				stepSize,
				weightUnitName
			});
		}
	);

	it.each([
		['g', 'g'],
		['l', 'L'],
		[undefined, 'kg']
	])('writes the unit %s after the field as %s', (weight_unit, weightUnit) => {
		const p = product({ sold_by_weight: true, weight_unit });
		expect(rowView(p, choices(), config(), []).weightUnit).toBe(weightUnit);
	});

	it('offers the presentations with the chosen one', () => {
		const view = rowView(boxes, inBoxes, config(), []);
		expect(view.presentations.map((p) => [p.id, p.label])).toEqual([
			['unidad', 'Unidad x1'],
			['caja', 'Caja x12']
		]);
		expect(view).toMatchObject({ productId: 'p1', key: 'p1::pres::caja', variantId: null });
		expect(view.presentation.id).toBe('caja');
	});
});
