import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { setQuantity, stepQuantity, type PricingConfig } from '.';
import { CHOOSE_OPTIONS_FIRST } from './quantity';
import { byId, choices, config, pack, product, variant } from './test-support';

const grams = product({ sold_by_weight: true, weight_unit: 'g', stock: 250 });
const kilos = product({ sold_by_weight: true, stock: 2.35 });
const boxes = product({
	stock: 30,
	presentaciones: [pack(), pack({ id: 'caja', nombre: 'Caja', factor: 12 })]
});
const sealed = product({
	stock: 30,
	presentaciones: [pack(), pack({ id: 'caja', nombre: 'Caja', factor: 12, stock_propio: 3 })]
});
const unnamedVariant = product({ variantes: [variant({ nombre: '', stock: 1 })] });
const service = product({ availability_mode: 'service', stock: 0 });
const noStockField = product({ stock: null });
const shirt = product({
	variante_dimensiones: ['Talla'],
	variantes: [variant({ atributos: { Talla: 'S' } })]
});

function step(
	p: Producto,
	key: string,
	from: number,
	steps: number,
	over: Partial<PricingConfig> = {}
) {
	return stepQuantity(byId(p), choices({ quantities: { [key]: from } }), key, steps, config(over));
}

describe('stepQuantity', () => {
	it.each([
		['grams by 100', grams, 0, 1, 100],
		['grams capped by the stock', grams, 200, 1, 250],
		['grams down to nothing', grams, 100, -1, 0],
		['kilos by 0.1, exactly', kilos, 0.2, 1, 0.3],
		['kilos capped by the stock', kilos, 2.3, 1, 2.35],
		['kilos by several steps', kilos, 0, 3, 0.3],
		['boxes of 12 within the stock of 30', boxes, 1, 1, 2],
		['boxes of 12 no further than 2', boxes, 0, 5, 2],
		['sealed boxes up to their own count of 3', sealed, 2, 1, 3],
		['services without a limit', service, 40, 1, 41],
		['products without a stock field without a limit', noStockField, 99, 1, 100],
		['no lower than 0', boxes, 1, -3, 0]
	])('%s', (_, p, from, steps, expected) => {
		const key = `p1::pres::${p === boxes || p === sealed ? 'caja' : 'unidad'}`;
		const { quantities, warning } = step(p, key, from, steps);
		expect(quantities[key] ?? 0).toBe(expected);
		expect(warning).toBeNull();
	});

	it('keeps a line at 0 out of the quantities', () => {
		expect(step(boxes, 'p1::pres::caja', 1, -1).quantities).toEqual({});
	});

	it.each([
		['a box at its limit', boxes, 'p1::pres::caja', 2, 'Stock máximo disponible para Caja: 2'],
		[
			'a sealed box at its own count',
			sealed,
			'p1::pres::caja',
			3,
			'Stock máximo disponible para Caja: 3'
		],
		[
			'a variant without name',
			unnamedVariant,
			'p1::var::v1',
			1,
			'Stock máximo disponible para Variante: 1'
		]
	])('warns for %s and keeps it', (_, p, key, at, warning) => {
		const result = step(p, key, at, 1);
		expect(result.warning).toBe(warning);
		expect(result.quantities[key]).toBe(at);
	});

	it('sells past the stock without inventory', () => {
		expect(step(boxes, 'p1::pres::caja', 2, 1, { noInventory: true })).toEqual({
			quantities: { 'p1::pres::caja': 3 },
			warning: null
		});
	});

	it('turns a product id into its current line', () => {
		const c = choices({ presentations: { p1: 'caja' } });
		expect(stepQuantity(byId(boxes), c, 'p1', 1, config()).quantities).toEqual({
			'p1::pres::caja': 1
		});
		expect(
			stepQuantity(byId(boxes), choices(), 'p1', 1, config({ bultoDefault: true })).quantities
		).toEqual({
			'p1::pres::caja': 1
		});
	});

	it('asks for the options of a product without a line', () => {
		const c = choices({ quantities: { x: 1 } });
		expect(stepQuantity(byId(shirt), c, 'p1', 1, config())).toEqual({
			quantities: c.quantities,
			warning: CHOOSE_OPTIONS_FIRST
		});
		expect(CHOOSE_OPTIONS_FIRST).toBe(
			'Por favor selecciona las opciones (talla/color/presentación) primero'
		);
	});

	it.each([
		['an unknown product', 'p9'],
		['a key of an unknown product', 'p9::pres::unidad'],
		['a key of a presentation that is gone', 'p1::pres::gone'],
		['a key of a variant that is gone', 'p1::var::gone']
	])('changes nothing for %s', (_, target) => {
		const c = choices({ quantities: { 'p1::pres::unidad': 1 } });
		expect(stepQuantity(byId(boxes), c, target, 1, config())).toEqual({
			quantities: c.quantities,
			warning: null
		});
	});
});

describe('setQuantity', () => {
	it.each([
		['a whole number', boxes, '3', { 'p1::pres::unidad': 3 }],
		['the whole part of a decimal', boxes, '2,7', { 'p1::pres::unidad': 2 }],
		['a number', boxes, 4, { 'p1::pres::unidad': 4 }],
		['the limit at most', boxes, '99', { 'p1::pres::unidad': 30 }],
		['a measure to 3 decimals', kilos, '1,2345', { 'p1::pres::unidad': 1.235 }],
		['a measure within the stock', kilos, '5', { 'p1::pres::unidad': 2.35 }],
		['what is no number as 0', boxes, 'abc', {}],
		['a negative as 0', boxes, '-2', {}],
		['0', boxes, 0, {}],
		['not a number as 0', boxes, Number.NaN, {}]
	])('takes %s', (_, p, typed, expected) => {
		const c = choices({ quantities: { 'p1::pres::unidad': 1 } });
		expect(setQuantity(byId(p), c, 'p1', typed, config())).toEqual(expected);
	});

	it('leaves a product without a line as it is', () => {
		const c = choices({ quantities: { other: 1 } });
		expect(setQuantity(byId(shirt), c, 'p1', '2', config())).toBe(c.quantities);
	});
});
