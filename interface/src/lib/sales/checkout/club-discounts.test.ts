import { describe, expect, it } from 'vitest';
import type { CustomSaleField, DescuentoCliente } from '$lib/core/api';
import { withClubDiscount } from './club-discounts';

const CLUB = {
	tier1_purchases: 3,
	tier1_discount_pct: 5,
	tier2_purchases: 10,
	tier2_discount_pct: 10,
	birthday_discount_pct: 7
};
const BIRTHDAY: CustomSaleField = {
	id: 'cumple_1',
	nombre: 'Cumpleaños',
	tipo: 'fecha',
	requerido: false,
	recordar_cliente: true
};
const MAY = 5;
const storeWide = (valor: number): DescuentoCliente => ({
	producto_id: 'all',
	presentacion_id: null,
	tipo: 'porcentaje',
	valor
});
const own: DescuentoCliente = {
	producto_id: 'p1',
	presentacion_id: null,
	tipo: 'precio_fijo',
	valor: 2
};

const club = (purchases: number, birthday = '', entries: DescuentoCliente[] = [own]) =>
	withClubDiscount(
		entries,
		{ cantidad_compras: purchases, custom_field_values: birthday ? { cumple_1: birthday } : {} },
		CLUB,
		[BIRTHDAY],
		MAY
	);

describe('the customer club', () => {
	it.each([
		['below the first tier', 2, '', null],
		['the first tier', 5, '', 5],
		['the second tier', 10, '', 10],
		['a birthday this month on the first tier', 5, '1990-05-14', 12],
		['a birthday this month alone', 0, '1990-05-14', 7],
		['a birthday in another month', 10, '1990-06-14', 10],
		['an unreadable birthday', 0, '14/05/1990', null]
	])('%s gives a store-wide %s %%', (_, purchases, birthday, pct) => {
		const entries = club(purchases, birthday);
		expect(entries).toContainEqual(own);
		expect(entries.find((e) => e.producto_id === 'all')?.valor ?? null).toBe(pct);
	});

	it('keeps a larger store-wide entry the customer already had, and raises a smaller one', () => {
		expect(club(10, '', [storeWide(15)])).toEqual([storeWide(15)]);
		expect(club(10, '', [storeWide(3)])).toEqual([storeWide(10)]);
	});

	it('uses the entries unchanged without club settings', () => {
		expect(
			withClubDiscount([own], { cantidad_compras: 50, custom_field_values: {} }, undefined, [], 1)
		).toEqual([own]);
	});
});
