import { describe, expect, it } from 'vitest';
import type { CustomColumn, Producto } from '$lib/core/api';
import { isSellable } from '../pricing';
import { pack, product, variant } from '../pricing/test-support';
import { lookupCode, type CodeMatch } from './code-lookup';

const ID = '65f0c0ffee0000000000abcd';

const shirt = product({
	_id: 'shirt',
	nombre: 'Franela',
	stock: 0,
	variante_dimensiones: ['Talla', 'Color'],
	variantes: [
		variant({
			id: 's-rojo',
			nombre: 'S Rojo',
			atributos: { Talla: 'S', Color: 'Rojo' },
			stock: 0,
			barcode: 'FR-S-ROJO'
		}),
		variant({
			id: 'm-azul',
			nombre: 'M Azul',
			atributos: { Talla: 'M', Color: 'Azul' },
			stock: 3,
			barcode: 'FR-M-AZUL'
		})
	]
});
const soda = product({
	_id: 'soda',
	nombre: 'Refresco',
	stock: 11,
	presentaciones: [
		pack({ barcode: ' 7591 ' }),
		pack({ id: 'caja', nombre: 'Caja', factor: 12, barcode: 'CAJA-12' })
	]
});
const rice = product({
	_id: ID,
	nombre: 'Arroz',
	stock: 5,
	ean: '7590000000017',
	caracteristicas: { Marca: 'Mary', Lote: 'L-77' }
});
const soldOutOil = product({ _id: 'oil', nombre: 'Aceite', stock: 0, ean: '7591111111111' });
const freeService = product({
	_id: 'svc',
	nombre: 'Envío',
	stock: 0,
	availability_mode: 'service'
});

const columns: CustomColumn[] = [
	{ name: 'ean', type: 'barcode' },
	{ name: 'nota', type: 'string' }
];
const warehouse: Producto[] = [shirt, soda, rice, soldOutOil, freeService];
const catalogue = {
	available: warehouse.filter((p) => isSellable(p, false)),
	warehouse,
	customColumns: columns,
	noInventory: false
};

describe('lookupCode', () => {
	it.each<[string, string, CodeMatch]>([
		[
			'a variant code chooses the variant and its dimensions',
			'fr-m-azul',
			{
				kind: 'variant',
				productId: 'shirt',
				variantId: 'm-azul',
				dimensions: { Talla: 'M', Color: 'Azul' },
				message: 'Variante encontrada: Franela (M Azul)'
			}
		],
		[
			'a sold-out variant is refused',
			'FR-S-ROJO',
			{ kind: 'refused', level: 'warning', message: 'Stock insuficiente para Franela (S Rojo)' }
		],
		[
			'a pack code, with spaces and case aside',
			'75 91',
			{
				kind: 'presentation',
				productId: 'soda',
				presentationId: 'unidad',
				message: 'Producto encontrado: Refresco (Unidad x1)'
			}
		],
		[
			'a box of 12 with 11 units in stock',
			'caja-12',
			{
				kind: 'refused',
				level: 'warning',
				message: 'Stock insuficiente para Refresco en presentación Caja'
			}
		],
		[
			'the product id',
			ID,
			{ kind: 'product', productId: ID, message: 'Producto encontrado: Arroz' }
		],
		[
			'a product page address',
			`https://tienda.example.com/producto/${ID}`,
			{ kind: 'product', productId: ID, message: 'Producto encontrado: Arroz' }
		],
		[
			'a barcode column',
			' 7590000000017 ',
			{ kind: 'product', productId: ID, message: 'Producto encontrado: Arroz' }
		],
		[
			'a characteristic, in another case',
			'l-77',
			{ kind: 'product', productId: ID, message: 'Producto encontrado: Arroz' }
		],
		[
			'a sold-out product of the warehouse',
			'7591111111111',
			{ kind: 'refused', level: 'warning', message: 'Producto sin stock disponible: Aceite' }
		],
		[
			'an unknown code',
			' XYZ-1 ',
			{ kind: 'refused', level: 'error', message: 'Código no encontrado: XYZ-1' }
		]
	])('%s', (_, code, expected) => {
		expect(lookupCode(code, catalogue)).toEqual(expected);
	});

	it('reads codes of other columns only as text, and product ids only as written', () => {
		const noted = product({ _id: 'abc', nombre: 'Nota', nota: 'N-1' });
		const onlyNoted = { ...catalogue, available: [noted], warehouse: [noted] };
		expect(lookupCode('N-1', onlyNoted).kind).toBe('refused');
		expect(lookupCode('ABC', onlyNoted).kind).toBe('refused');
		expect(lookupCode('abc', onlyNoted).kind).toBe('product');
	});

	it('sells without stock limits when the business keeps no inventory', () => {
		const open = { ...catalogue, available: warehouse, noInventory: true };
		expect(lookupCode('caja-12', open).kind).toBe('presentation');
		expect(lookupCode('7591111111111', open)).toMatchObject({ kind: 'product', productId: 'oil' });
	});
});
