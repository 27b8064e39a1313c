import { describe, expect, it } from 'vitest';
import type { Presentacion, Producto } from '$lib/core/api';
import { previewRows } from './preview';

const pack = (id: string, factor: number, precio_usd: number, precio_bs: number): Presentacion => ({
	id,
	nombre: id,
	factor,
	precio_usd,
	precio_bs,
	activa: true
});

describe('the re-pricing preview', () => {
	it('gives each product its new bolívar price, exact to the cent, and its packs beneath it', () => {
		const harina: Producto = {
			_id: 'p1',
			nombre: 'Harina',
			precio: { usd: 1.23, bs: 40 },
			presentaciones: [pack('unidad', 1, 1.23, 40), pack('Bulto', 20, 22, 700)]
		};
		expect(previewRows([harina], 36.5)).toEqual([
			{ key: 'p1', nombre: 'Harina', presentacion: false, usd: 1.23, bsActual: 40, bsNuevo: 44.9 },
			{ key: 'p1/0', nombre: 'Bulto', presentacion: true, usd: 22, bsActual: 700, bsNuevo: 803 }
		]);
	});

	it.each([
		['flat price members', { precio_usd: 2, precio_bs: 70 }, { usd: 2, bsActual: 70, bsNuevo: 80 }],
		['no bolívar price yet', { precio: { usd: 2 } }, { usd: 2, bsActual: null, bsNuevo: 80 }],
		['no dollar price', { precio_bs: 70 }, { usd: null, bsActual: 70, bsNuevo: null }]
	])('reads %s', (_what, members, expected) => {
		const [row] = previewRows([{ _id: 'p', nombre: 'P', ...members }], 40);
		expect(row).toMatchObject(expected);
	});

	it('lists products without packs as one row each, keyed apart', () => {
		const rows = previewRows([{ id: 'a', nombre: 'A' }, { nombre: 'B' }, { nombre: 'C' }], 40);
		expect(rows.map((r) => r.key)).toEqual(['a', '#1', '#2']);
	});
});
