import { beforeEach, describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import {
	emptyCustomer,
	defaultMixedRows,
	keepCurrentSale,
	parked,
	PARKED_LIMIT,
	readCurrentSale,
	readParkedSales,
	snapshotOf,
	type SaleSnapshot
} from './sale-draft';

const sale = (cantidades: Record<string, number>, nombre = ''): SaleSnapshot => ({
	almacen_id: 'w1',
	cantidades,
	presentaciones: { p1: 'caja' },
	bsAjustado: {},
	cliente: { ...emptyCustomer(), nombre },
	sinCliente: false,
	metodoPago: 'efectivo',
	referenciaPago: '',
	pagoMixtoActivo: false,
	pagosMixtoForm: defaultMixedRows()
});

beforeEach(() => localStorage.clear());

describe('the sale in progress', () => {
	it('is kept while the cart has lines and removed when it empties', () => {
		keepCurrentSale(sale({ 'p1::pres::caja': 2 }));
		expect(readCurrentSale()?.cantidades).toEqual({ 'p1::pres::caja': 2 });
		keepCurrentSale(sale({ 'p1::pres::caja': 0 }));
		expect(localStorage.getItem(STORAGE_KEYS.ventaActual)).toBeNull();
	});

	it.each([
		['not JSON', '{roto'],
		['a list', '[1,2]'],
		['no lines', JSON.stringify({ cantidades: { a: 0 } })]
	])('reads nothing from a kept record that is %s', (_, kept) => {
		localStorage.setItem(STORAGE_KEYS.ventaActual, kept);
		expect(readCurrentSale()).toBeNull();
	});

	it('fills what a kept record lacks or has malformed with defaults', () => {
		const read = snapshotOf({
			cantidades: { a: 2, b: 'x', c: -1, d: Number.NaN },
			cliente: { nombre: 7 },
			pagosMixtoForm: [{ metodo: 'zelle' }]
		});
		expect(read).toMatchObject({
			almacen_id: null,
			cantidades: { a: 2 },
			cliente: { prefijo: 'V', nombre: '' },
			pagosMixtoForm: defaultMixedRows()
		});
	});
});

describe('sales on hold', () => {
	it('refuses an empty cart and a sixth sale', () => {
		expect(parked([], sale({}), { quickSale: false, items: 0, totalUsd: 0 }, 1)).toEqual({
			error: 'El carrito está vacío, no hay nada que guardar'
		});
		let list = readParkedSales();
		for (let i = 0; i < PARKED_LIMIT; i++) {
			const result = parked(list, sale({ a: 1 }), { quickSale: false, items: 1, totalUsd: 1 }, i);
			if ('error' in result) throw new Error(result.error);
			list = result.list;
		}
		expect(parked(list, sale({ a: 1 }), { quickSale: false, items: 1, totalUsd: 1 }, 9)).toEqual({
			error: 'Ya tienes 5 ventas en espera. Reanuda o descarta alguna antes de guardar otra.'
		});
		// Resuming one frees a place.
		expect(
			'list' in
				parked(list.slice(1), sale({ a: 1 }), { quickSale: false, items: 1, totalUsd: 1 }, 9)
		).toBe(true);
	});

	it.each([
		['the customer name', 'Ana Pérez', false, 'Ana Pérez'],
		['"Venta rápida" in quick-sale mode', '', true, 'Venta rápida'],
		['"Sin nombre" otherwise', '  ', false, 'Sin nombre']
	])('sums up a sale with %s', (_, nombre, quickSale, expected) => {
		const result = parked([], sale({ a: 3 }, nombre), { quickSale, items: 2, totalUsd: 12.5 }, 42);
		if ('error' in result) throw new Error(result.error);
		expect(result.list[0]).toMatchObject({
			creado_en: 42,
			resumenCliente: expected,
			resumenItems: 2,
			resumenTotal: 12.5,
			cantidades: { a: 3 }
		});
		expect(result.list[0]?.id).toMatch(/.+/);
	});

	it('reads back only entries with an id', () => {
		localStorage.setItem(
			STORAGE_KEYS.ventasBorradores,
			JSON.stringify([{ id: 'x', cantidades: { a: 1 } }, { cantidades: { b: 1 } }, 'basura'])
		);
		expect(readParkedSales().map((p) => p.id)).toEqual(['x']);
	});
});
