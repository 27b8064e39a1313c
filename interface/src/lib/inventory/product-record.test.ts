import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { costUsd, priceSides, priceUsd, productId, productPictures } from './product-record';
import { linePriceText, priceCellText } from './price-text';
import { taxBadge } from './tax-badge';

const product = (fields: Partial<Producto>): Producto => ({ nombre: 'Harina', ...fields });

describe('reading a product record', () => {
	it.each([
		[{ precio: { usd: 2.5, bs: 91.25 }, precio_usd: 9 }, 2.5],
		[{ precio_usd: 3 }, 3],
		[{ precio: {}, precio_usd: 4 }, 4],
		[{}, 0]
	])('price of %j is %s', (fields, usd) => {
		expect(priceUsd(product(fields))).toBe(usd);
	});

	it.each([
		[{ costo: 1.25 }, 1.25],
		[{ costo: { $: 1.5, bs: 54.75 } }, 1.5],
		[{ costo: { usd: 1.75 } }, 1.75],
		[{ costo_usd: 2 }, 2],
		[{ costo: { bs: 10 }, costo_usd: 0.3 }, 0.3],
		[{}, 0]
	])('cost of %j is %s', (fields, usd) => {
		expect(costUsd(product(fields))).toBe(usd);
	});

	it.each([
		[{ _id: 'a1', id: 'b2' }, 'a1'],
		[{ id: 'b2' }, 'b2'],
		[{}, '']
	])('identity of %j is "%s"', (fields, id) => {
		expect(productId(fields)).toBe(id);
	});

	it.each([
		[{ imagenes: ['a.jpg', 'b.jpg'], imagen: 'c.jpg' }, ['a.jpg', 'b.jpg']],
		[{ imagenes: [], imagen: 'c.jpg' }, ['c.jpg']],
		[{ imagen: null }, []]
	])('pictures of %j', (fields, pictures) => {
		expect(productPictures(product(fields))).toEqual(pictures);
	});
});

describe('the price column', () => {
	it.each([
		[{ precio: { usd: 12.5, bs: 456.25 } }, { usd: '$ 12,50', bs: 'Bs 456,25' }],
		[
			{ precio_usd: 1234.5, precio_bs: 45061.25 },
			{ usd: '$ 1.234,50', bs: 'Bs 45.061,25' }
		],
		[{ precio: { usd: 3 } }, { usd: '$ 3,00', bs: '-' }],
		[{}, { usd: '-', bs: '-' }]
	])('%j shows %j', (fields, text) => {
		expect(priceCellText(product(fields))).toEqual(text);
	});

	it.each([
		[{ tipo_fiscal: 'gravado' }, 'IVA 16%'],
		[{ tipo_fiscal: 'gravado', alicuota_iva: 0 }, 'IVA 16%'],
		[{ tipo_fiscal: 'gravado', alicuota_iva: 8 }, 'IVA 8%'],
		[{ tipo_fiscal: 'gravado', alicuota_iva: 12.5 }, 'IVA 12,50%'],
		[{ tipo_fiscal: 'exento', alicuota_iva: 0 }, 'Exento'],
		[{}, 'Exento']
	] as const)('tax of %j reads "%s"', (fields, badge) => {
		expect(taxBadge(fields)).toBe(badge);
	});

	it('a breakdown line without its own price inherits the product’s', () => {
		expect(linePriceText(null, null)).toEqual({ usd: 'Heredado', bs: 'Heredado' });
		expect(linePriceText(3, 109.5)).toEqual({ usd: '$ 3,00', bs: '109,50 Bs' });
	});

	it('keeps a side the answer lacks apart from a zero price', () => {
		expect(priceSides(product({ precio: { usd: 0, bs: 0 } }))).toEqual({ usd: 0, bs: 0 });
	});
});
