import { describe, expect, it } from 'vitest';
import type { Presentacion, Producto, Variante } from '$lib/core/api';
import { breakdownRows, stockCell } from './stock-cell';

const variant = (nombre: string, stock: number, fields: Partial<Variante> = {}): Variante => ({
	id: nombre,
	nombre,
	atributos: {},
	precio_usd: null,
	precio_bs: null,
	stock,
	activa: true,
	...fields
});

const pack = (nombre: string, fields: Partial<Presentacion> = {}): Presentacion => ({
	id: nombre,
	nombre,
	factor: 12,
	precio_usd: 10,
	precio_bs: 365,
	activa: true,
	...fields
});

const BASE = pack('Unidad', { id: 'unidad', factor: 1 });
const product = (fields: Partial<Producto>): Producto => ({ nombre: 'Franela', ...fields });

describe('the stock column', () => {
	it.each([
		{
			name: 'four active variants fold into one button',
			fields: {
				variantes: [variant('S', 2), variant('M', 0), variant('L', 7), variant('XL', 1)]
			},
			cell: { kind: 'summary', units: '10 uds', count: '4 variantes' }
		},
		{
			name: 'three active variants are listed with their marks',
			fields: {
				variantes: [
					variant('S', 0),
					variant('M', 5),
					variant('L', 6),
					variant('XL', 9, { activa: false })
				]
			},
			cell: {
				kind: 'lines',
				lines: [
					expect.objectContaining({ name: 'S', stock: 0, level: 'out' }),
					expect.objectContaining({ name: 'M', stock: 5, level: 'low' }),
					expect.objectContaining({ name: 'L', stock: 6, level: 'ok' })
				]
			}
		},
		{
			name: 'packs with their own count, when there are no variants',
			fields: {
				presentaciones: [
					BASE,
					pack('Caja', { stock_propio: 3 }),
					pack('Bulto', { stock_propio: 1 }),
					pack('Paca', { stock_propio: 4 }),
					pack('Docena', { stock_propio: 2 })
				]
			},
			cell: { kind: 'summary', units: '10 uds', count: '4 pres.' }
		},
		{
			name: 'only the base presentation: the plain stock',
			fields: { presentaciones: [BASE], stock: 4 },
			cell: { kind: 'value', text: '4', level: 'low' }
		},
		{
			name: 'inactive variants do not count',
			fields: { variantes: [variant('S', 3, { activa: false })], stock: 12 },
			cell: { kind: 'value', text: '12', level: 'ok' }
		},
		{
			name: 'sold by weight carries its unit',
			fields: { stock: 2.5, sold_by_weight: true },
			cell: { kind: 'value', text: '2,5 kg', level: 'low' }
		},
		{
			name: 'a stored "l" reads as litres',
			fields: { stock: 0, sold_by_weight: true, weight_unit: 'l' },
			cell: { kind: 'value', text: '0 L', level: 'out' }
		},
		{
			name: 'no fixed count',
			fields: { stock: null },
			cell: { kind: 'value', text: '—', level: null }
		},
		{
			name: 'a resold item without a count has none',
			fields: { stock: null, tipo_preparacion: 'reventa' },
			cell: { kind: 'value', text: '0', level: 'out' }
		}
	] satisfies { name: string; fields: Partial<Producto>; cell: unknown }[])(
		'$name',
		({ fields, cell }) => {
			expect(stockCell(product(fields), false)).toEqual(cell);
		}
	);

	it.each([
		[{ stock: null }, { kind: 'recipe' }],
		[{ stock: null, tipo_preparacion: 'cocina' }, { kind: 'recipe' }],
		[
			{ stock: null, tipo_preparacion: 'reventa' },
			{ kind: 'value', text: '0', level: 'out' }
		],
		[
			{ stock: 8, tipo_preparacion: 'cocina' },
			{ kind: 'value', text: '8', level: 'ok' }
		]
	] satisfies [Partial<Producto>, unknown][])('in a restaurant, %j shows %j', (fields, cell) => {
		expect(stockCell(product(fields), true)).toEqual(cell);
	});

	it('the breakdown names each line’s own price and code', () => {
		const { kind, rows } = breakdownRows(
			product({
				presentaciones: [
					BASE,
					pack('Caja', { stock_propio: 2, barcode_externo: '7591234', precio_usd: 0 }),
					pack('Bulto', { stock_propio: 1, barcode: 'QR-1', barcode_externo: '759' })
				]
			})
		);
		expect(kind).toBe('pres.');
		expect(rows.map((r) => [r.name, r.usd, r.code])).toEqual([
			['Caja', null, '7591234'],
			['Bulto', 10, 'QR-1']
		]);
	});
});
