import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import {
	cartLines,
	cartTotals,
	customerDiscountFor,
	priceBreakdown,
	type CartChoices,
	type CustomerDiscount,
	type PricingConfig
} from '.';
import { byId, choices, config, pack, product, variant } from './test-support';

const KEY = 'p1::pres::unidad';

const tiered = product({
	presentaciones: [
		pack({
			precio_usd: 10,
			precios_volumen: [
				{ cantidad_minima: 12, precio_usd: 8, precio_bs: 0, etiqueta: 'Docena' },
				{ cantidad_minima: 6, precio_usd: 9, precio_bs: 0 },
				{ cantidad_minima: 6, precio_usd: 8.5, precio_bs: 0 }
			]
		})
	]
});

const percent = (valor: number, over: Partial<CustomerDiscount> = {}): CustomerDiscount => ({
	producto_id: 'p1',
	presentacion_id: null,
	tipo: 'porcentaje',
	valor,
	...over
});
const fixed = (valor: number): CustomerDiscount => ({ ...percent(valor), tipo: 'precio_fijo' });

function lines(
	p: Producto,
	c: Partial<CartChoices>,
	discounts: CustomerDiscount[] = [],
	over: Partial<PricingConfig> = {},
	rate = 0
) {
	return cartLines(byId(p), choices(c), discounts, config(over), rate);
}
const only = (p: Producto, quantity: number, discounts: CustomerDiscount[] = []) =>
	lines(p, { quantities: { [KEY]: quantity } }, discounts)[0]!;

describe('volume prices', () => {
	it.each([
		[5, 10, null, null],
		[6, 9, 9, 'Vol.'],
		[11, 9, 9, 'Vol.'],
		[12, 8, 8, 'Docena']
	])('%s units cost $%s (volume price %s, "%s")', (quantity, unitPrice, volumePrice, label) => {
		expect(only(tiered, quantity)).toMatchObject({
			unitPrice,
			listPrice: 10,
			originalPrice: unitPrice,
			volumePrice,
			volumeLabel: label,
			discountApplied: 0
		});
	});

	it('records no volume price that is not below the list price', () => {
		const dearer = product({
			presentaciones: [
				pack({
					precio_usd: 5,
					precios_volumen: [{ cantidad_minima: 2, precio_usd: 6, precio_bs: 0 }]
				})
			]
		});
		expect(only(dearer, 3)).toMatchObject({ volumePrice: null, originalPrice: 6, unitPrice: 6 });
	});

	it('takes a 10 % customer discount on the volume price, to the cent, and warns in the breakdown', () => {
		const line = only(tiered, 11, [percent(10)]);
		expect(line).toMatchObject({
			unitPrice: 8.1,
			originalPrice: 9,
			discountApplied: 0.9,
			subtotal: 89.1
		});
		const odd = product({
			presentaciones: [
				pack({
					precio_usd: 2,
					precios_volumen: [{ cantidad_minima: 6, precio_usd: 1.15, precio_bs: 0 }]
				})
			]
		});
		expect(only(odd, 6, [percent(10)]).unitPrice).toBe(1.04);
		expect(priceBreakdown(line)).toEqual({
			heading: 'Harina (Unidad)',
			rows: [
				'Sin descuento: $10,00',
				'Precio por volumen: $9,00 (−$1,00)',
				'Desc. cliente 10%: −$0,90'
			],
			warning: true,
			final: 'Precio final: $8,10'
		});
	});
});

describe('customer discounts', () => {
	const twoPacks = product({
		presentaciones: [
			pack({ precio_usd: 10 }),
			pack({ id: 'caja', nombre: 'Caja', factor: 12, precio_usd: 100 })
		]
	});
	const storeWide = { ...percent(20), producto_id: 'all' };

	it.each([
		[
			'this presentation first',
			[storeWide, percent(5), percent(10, { presentacion_id: 'unidad' })],
			10
		],
		['then the whole product', [storeWide, percent(5, { presentacion_id: 'caja' }), percent(7)], 7],
		[
			'then an explicit 0 % for another presentation',
			[storeWide, percent(0, { presentacion_id: 'caja' })],
			0
		],
		['then the store-wide entry', [percent(5, { presentacion_id: 'caja' }), storeWide], 20],
		['else none', [percent(5, { producto_id: 'p2' })], null]
	])('looks up %s', (_, discounts, valor) => {
		expect(customerDiscountFor(discounts, 'p1', 'unidad')?.valor ?? null).toBe(valor);
	});

	it('keeps a product with an explicit 0 % out of the store-wide discount', () => {
		const line = only(twoPacks, 1, [storeWide, percent(0, { presentacion_id: 'caja' })]);
		expect(line).toMatchObject({ unitPrice: 10, discountApplied: 0 });
		expect(only(twoPacks, 1, [storeWide]).unitPrice).toBe(8);
	});

	it.each([
		['a fixed price below the price', fixed(7.5), 7.5],
		['a fixed price above the price, ignored', fixed(12), 10],
		['a fixed price below 0, as 0', fixed(-3), 0],
		['a percentage above 100, as 100', percent(150), 0],
		['a negative percentage, as 0', percent(-10), 10],
		['a percentage that is not a number, as none', percent(Number.NaN), 10]
	])('prices %s', (_, discount, unitPrice) => {
		const line = only(twoPacks, 2, [discount]);
		expect(line.unitPrice).toBe(unitPrice);
		expect(line.discountApplied).toBe(10 - unitPrice);
		expect(line.subtotal).toBe(unitPrice * 2);
	});
});

describe('tier and variant lines', () => {
	const withTiers = product({
		precios_adicionales: [{ id: 'mayor', nombre: 'Mayor', precio_usd: 7, precio_bs: 0 }],
		presentaciones: [
			pack({
				precio_usd: 10,
				precios_volumen: [{ cantidad_minima: 1, precio_usd: 9, precio_bs: 0 }]
			})
		]
	});

	it('prices a tier line at the tier, without volume price or customer discount', () => {
		const [line] = lines(withTiers, { quantities: { [KEY]: 3 }, tiers: { [KEY]: 'mayor' } }, [
			percent(50)
		]);
		expect(line).toMatchObject({
			tier: 'mayor',
			basePrice: 10,
			listPrice: 7,
			unitPrice: 7,
			volumePrice: null,
			customerDiscount: null,
			subtotal: 21
		});
		expect(line?.additionalPrices).toHaveLength(1);
	});

	it('treats an unknown tier as the base', () => {
		const [line] = lines(withTiers, { quantities: { [KEY]: 1 }, tiers: { [KEY]: 'gone' } });
		expect(line).toMatchObject({ tier: 'base', unitPrice: 9, volumePrice: 9 });
	});

	it("prices a variant at its own price, else the product's, without discounts", () => {
		const p = product({
			precio: { usd: 4, bs: 0 },
			variantes: [variant({ id: 'a', precio_usd: 6 }), variant({ id: 'b', nombre: '' })]
		});
		const result = lines(p, { quantities: { 'p1::var::a': 1, 'p1::var::b': 2 } }, [percent(50)]);
		expect(
			result.map((l) => [
				l.presentationId,
				l.presentationName,
				l.variantName,
				l.factor,
				l.unitPrice
			])
		).toEqual([
			['a', 'Rojo', 'Rojo', 1, 6],
			['b', 'Variante', 'Variante', 1, 4]
		]);
	});
});

describe('cart lines', () => {
	it('skips keys that are no line: bad keys, 0, unknown products and options', () => {
		const result = lines(product({ presentaciones: [pack()] }), {
			quantities: {
				bad: 1,
				'p1::x::unidad': 1,
				[KEY]: 0,
				'p2::pres::unidad': 1,
				'p1::pres::gone': 1,
				'p1::var::v1': 1
			}
		});
		expect(result).toEqual([]);
	});

	it('describes a presentation line of a weight product', () => {
		const p = product({
			sold_by_weight: true,
			presentaciones: [pack({ id: 'saco', nombre: 'Saco', factor: 25, precio_usd: 20 })]
		});
		const [line] = lines(p, { quantities: { 'p1::pres::saco': 1.5 } });
		expect(line).toMatchObject({
			key: 'p1::pres::saco',
			productId: 'p1',
			nombre: 'Harina',
			presentationId: 'saco',
			presentationName: 'Saco',
			factor: 25,
			variantId: null,
			soldByWeight: true,
			weightUnit: 'kg',
			subtotal: 30
		});
	});
});

describe('VAT', () => {
	const taxed = (over: Partial<Producto>) =>
		product({ tipo_fiscal: 'gravado', presentaciones: [pack({ precio_usd: 11.6 })], ...over });

	it.each([
		['its own rate', taxed({ alicuota_iva: 16 }), {}, 'gravado', 16, 10, 1.6],
		[
			'the configured rate without its own',
			taxed({}),
			{ ivaDefaultPct: 8 },
			'gravado',
			8,
			10.74,
			0.86
		],
		['a default above 100 as 100', taxed({}), { ivaDefaultPct: 250 }, 'gravado', 100, 5.8, 5.8],
		[
			'a default that is no number as 16',
			taxed({}),
			{ ivaDefaultPct: Number.NaN },
			'gravado',
			16,
			10,
			1.6
		],
		[
			'nothing when exempt',
			taxed({ tipo_fiscal: 'exento', alicuota_iva: 16 }),
			{},
			'exento',
			0,
			11.6,
			0
		],
		['nothing without a fiscal kind', taxed({ tipo_fiscal: undefined }), {}, 'exento', 0, 11.6, 0]
	])('splits 11.60 at %s', (_, p, over, tipoFiscal, alicuota, base, iva) => {
		expect(lines(p, { quantities: { [KEY]: 1 } }, [], over)[0]).toMatchObject({
			tipoFiscal,
			alicuota,
			base,
			iva
		});
	});

	it('shows the fiscal rows only when some line pays VAT', () => {
		const exempt = lines(product(), { quantities: { [KEY]: 1 } });
		expect(cartTotals(exempt, 36.5, config())).toMatchObject({
			showFiscal: false,
			baseTotal: 0,
			exemptTotal: 1,
			ivaTotal: 0
		});
		const paid = lines(taxed({ alicuota_iva: 16 }), { quantities: { [KEY]: 2 } });
		expect(cartTotals(paid, 36.5, config())).toMatchObject({
			showFiscal: true,
			baseTotal: 20,
			exemptTotal: 0,
			ivaTotal: 3.2,
			totalUsd: 23.2
		});
	});
});

describe('bolívares', () => {
	const two = product({
		presentaciones: [pack({ precio_usd: 1.23 }), pack({ id: 'b', nombre: 'B', precio_usd: 2.01 })]
	});
	const quantities = { [KEY]: 1, 'p1::pres::b': 1 };

	it('are all 0 without a rate, and nothing may be adjusted', () => {
		const result = lines(
			two,
			{ quantities, bsAdjustments: { [KEY]: '50' } },
			[],
			{ allowBsRounding: true },
			0
		);
		expect(result.map((l) => [l.computedBs, l.adjustedBs])).toEqual([
			[0, null],
			[0, null]
		]);
		expect(cartTotals(result, 0, config({ allowBsRounding: true }))).toMatchObject({
			totalBs: 0,
			anyAdjusted: false,
			totalUsd: 3.24
		});
	});

	it('convert the dollar total without the rounding setting, whatever was typed', () => {
		const result = lines(two, { quantities, bsAdjustments: { [KEY]: '50' } }, [], {}, 36.5);
		expect(result.map((l) => [l.computedBs, l.adjustedBs])).toEqual([
			[44.9, null],
			[73.37, null]
		]);
		expect(cartTotals(result, 36.5, config())).toMatchObject({
			totalBs: 118.26,
			anyAdjusted: false
		});
	});

	it.each([
		['an adjustment', '45,30', 45.3, 118.67, true],
		['an amount half a cent away, as none', '44,895', null, 118.27, false],
		['text that is no amount, as none', 'abc', null, 118.27, false]
	])('add up line by line with the setting: %s', (_, typed, adjustedBs, totalBs, anyAdjusted) => {
		const over = { allowBsRounding: true };
		const result = lines(two, { quantities, bsAdjustments: { [KEY]: typed } }, [], over, 36.5);
		expect(result[0]?.adjustedBs).toBe(adjustedBs);
		expect(cartTotals(result, 36.5, config(over))).toMatchObject({ totalBs, anyAdjusted });
	});
});
