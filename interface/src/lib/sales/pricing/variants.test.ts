import { describe, expect, it } from 'vitest';
import { chooseDimension, productLineKey, rowView } from '.';
import { choices, config, product, variant } from './test-support';

const shirt = product({
	variante_dimensiones: ['Talla', 'Color'],
	variantes: [
		variant({ id: 's-red', nombre: 'S Rojo', atributos: { Talla: 'S', Color: 'Rojo' } }),
		variant({ id: 's-blue', nombre: 'S Azul', atributos: { Talla: 'S', Color: 'Azul' } }),
		variant({ id: 'm-red', nombre: 'M Rojo', atributos: { Talla: 'M', Color: 'Rojo' } }),
		variant({ id: 'm-green', atributos: { Talla: 'M', Color: 'Verde' }, activa: false })
	]
});

const pick = (...steps: [string, string][]) =>
	steps.reduce((c, [dimension, value]) => chooseDimension(shirt, c, dimension, value), choices());

describe('a product with dimensions', () => {
	it('offers the values left by the earlier choices, from active variants only', () => {
		const view = rowView(shirt, pick(['Talla', 'M']), config(), []);
		expect(view.dimensions).toEqual([
			{ name: 'Talla', placeholder: 'Talla...', values: ['S', 'M'], chosen: 'M' },
			{ name: 'Color', placeholder: 'Color...', values: ['Rojo'], chosen: '' }
		]);
		expect(view.variants).toEqual([]);
	});

	it.each([
		['nothing chosen', [], null],
		['one dimension chosen', [['Talla', 'S']], null],
		[
			'a combination with no variant',
			[
				['Talla', 'M'],
				['Color', 'Azul']
			],
			null
		],
		[
			'an inactive combination',
			[
				['Talla', 'M'],
				['Color', 'Verde']
			],
			null
		],
		[
			'a full combination',
			[
				['Talla', 'S'],
				['Color', 'Azul']
			],
			'p1::var::s-blue'
		],
		[
			'a value cleared again',
			[
				['Talla', 'S'],
				['Color', 'Azul'],
				['Color', '']
			],
			null
		]
	] as [string, [string, string][], string | null][])('%s → key %s', (_, steps, key) => {
		const c = pick(...steps);
		expect(productLineKey(shirt, c, config())).toBe(key);
		const view = rowView(shirt, c, config(), []);
		expect(view.key).toBe(key);
		expect(view.stockCell).toBe(key ? '5' : 'Elige opciones');
		expect([view.canIncrease, view.canDecrease, view.quantityEditable]).toEqual(
			key ? [true, false, true] : [false, false, false]
		);
	});

	it('forgets the variant when a later choice leaves no match', () => {
		const c = pick(['Talla', 'S'], ['Color', 'Rojo'], ['Talla', 'M']);
		expect(c.variants).toEqual({ p1: 'm-red' });
		expect(pick(['Talla', 'S'], ['Color', 'Azul'], ['Talla', 'M']).variants).toEqual({});
	});
});

describe('a product with variants and no dimensions', () => {
	const caps = product({
		variantes: [
			variant({ id: 'a', nombre: 'Negra', stock: 0 }),
			variant({ id: 'b', nombre: '', stock: 2 })
		]
	});

	it('lists the variants, marking those without stock, and sells the first by default', () => {
		const view = rowView(caps, choices(), config(), []);
		expect(view.variants).toEqual([
			{ id: 'a', label: 'Negra · Sin stock' },
			{ id: 'b', label: 'Variante' }
		]);
		expect(view.key).toBe('p1::var::a');
		expect(rowView(caps, choices({ variants: { p1: 'b' } }), config(), []).key).toBe('p1::var::b');
	});
});
