import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { formFromProduct } from './load-product';
import { buildProductBody } from './save-body';
import { built } from './test-support';

const open = (p: Producto) =>
	formFromProduct(p, { customColumns: [{ name: 'ean', type: 'barcode' }], rateKey: 'paralelo' });

const product = (fields: Partial<Producto>): Producto => ({
	_id: 'p1',
	nombre: 'Refresco',
	warehouse_id: 'w1',
	precio: { usd: 1.5, bs: 54.75 },
	...fields
});

describe('opening a stored product', () => {
	it('shows amounts with two decimals and the stored choices', () => {
		const { form } = open(
			product({
				costo: { $: 0.9, bs: 32.85 },
				tipo_fiscal: 'gravado',
				alicuota_iva: 12.5,
				stock: 24,
				stock_minimo: null,
				fecha_compra: '2025-03-01T00:00:00Z',
				ean: 'None',
				caracteristicas: { Sabor: 'Cola' },
				catalog_visible: false
			})
		);
		expect(form).toMatchObject({
			precioUSD: '1,50',
			precioBs: '54,75',
			costoUSD: '0,90',
			costoBs: '32,85',
			tasaTipo: 'paralelo',
			costoTasaTipo: 'paralelo',
			tipoFiscal: 'gravado',
			alicuotaIva: '12,5',
			stock: '24',
			stockMinimo: '',
			fechaCompra: '2025-03-01',
			customValues: { ean: '' },
			caracteristicas: [{ nombre: 'Sabor', valor: 'Cola' }],
			catalogVisible: false,
			unidadBase: 'Unidad'
		});
	});

	it('takes the pack of factor 1 as the base, else the first, and names the unit after it', () => {
		const packs = [
			{ id: 'caja', nombre: 'Caja', factor: 6, precio_usd: 8, precio_bs: 292, activa: true },
			{
				id: 'unidad',
				nombre: 'Botella',
				factor: 1,
				precio_usd: 1.5,
				precio_bs: 54.75,
				activa: true,
				precios_volumen: [{ cantidad_minima: 6, precio_usd: 1.4, precio_bs: 51.1 }]
			}
		];
		const { form } = open(product({ presentaciones: packs }));
		expect(form.unidadBase).toBe('Botella');
		expect(form.presentacionesExtra.map((row) => row.id)).toEqual(['caja']);
		expect(form.basePreciosVolumen).toEqual([
			{ cantidad: '6', precioUsd: '1,40', precioBs: '51,10', etiqueta: '' }
		]);
		expect([
			form.baseShowPreciosVolumen,
			form.showPresentaciones,
			form.showPreciosAdicionales
		]).toEqual([true, true, false]);
		expect(open(product({ presentaciones: [packs[0]!] })).form.presentacionesExtra).toEqual([]);
	});

	it.each([
		['barra', 'barra'],
		['horno', 'cocina'],
		[undefined, 'cocina']
	])('opens the preparation type %j as %j', (tipo, expected) => {
		expect(
			open(product({ tipo_preparacion: tipo as Producto['tipo_preparacion'] })).form.tipoPreparacion
		).toBe(expected);
	});

	it.each([
		['l', { weightUnit: 'L', unitCategory: 'volumen', customUnitInput: '' }],
		['saco', { weightUnit: 'kg', unitCategory: 'otra', customUnitInput: 'saco' }]
	])('opens the measure unit %j', (unit, fields) => {
		expect(open(product({ sold_by_weight: true, weight_unit: unit })).form).toMatchObject(fields);
	});

	it('puts a lone `imagen` in the first picture slot', () => {
		expect(open(product({ imagen: 'https://cdn.example/a.jpg' })).pictures).toEqual([
			'https://cdn.example/a.jpg'
		]);
		expect(
			open(
				product({ imagen: 'https://cdn.example/a.jpg', imagenes: ['https://cdn.example/b.jpg'] })
			).pictures
		).toEqual(['https://cdn.example/b.jpg']);
	});

	it('keeps an inactive pack inactive through a save', () => {
		const stored = product({
			presentaciones: [
				{
					id: 'unidad',
					nombre: 'Unidad',
					factor: 1,
					precio_usd: 1.5,
					precio_bs: 54.75,
					activa: true
				},
				{
					id: 'caja',
					nombre: 'Caja',
					factor: 6,
					precio_usd: 8,
					precio_bs: 292,
					activa: false,
					barcode_externo: '7591234567122'
				}
			]
		});
		const { form } = open(stored);
		expect(form.presentacionesExtra[0]).toMatchObject({ id: 'caja', activa: false });
		const body = built(
			buildProductBody(form, {
				restaurant: false,
				ivaDefault: 16,
				customColumns: [],
				loaded: stored
			})
		);
		expect(body.presentaciones).toEqual([
			expect.objectContaining({ id: 'unidad', activa: true }),
			expect.objectContaining({ id: 'caja', activa: false, barcode: '7591234567122' })
		]);
	});
});
