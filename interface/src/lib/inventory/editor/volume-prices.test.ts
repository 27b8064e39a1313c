import { describe, expect, it } from 'vitest';
import { buildPreciosAdicionales, newAdditionalPrice } from './additional-prices';
import { buildVolumePrices, tiersWhenSwitchedOn } from './volume-prices';

const tier = (cantidad: string, precioUsd: string, precioBs = '', etiqueta = '') => ({
	cantidad,
	precioUsd,
	precioBs,
	etiqueta
});

describe('volume prices', () => {
	it('keep tiers with a quantity and a dollar price, sorted by quantity', () => {
		expect(
			buildVolumePrices([
				tier('12', '8,50', '310,25', ' Mayorista '),
				tier('', '9,00'),
				tier('6', ''),
				tier('0', '9,50', '', '  '),
				tier('6', '9,00', '328,50')
			])
		).toEqual([
			{ cantidad_minima: 1, precio_usd: 9.5, precio_bs: 0 },
			{ cantidad_minima: 6, precio_usd: 9, precio_bs: 328.5 },
			{ cantidad_minima: 12, precio_usd: 8.5, precio_bs: 310.25, etiqueta: 'Mayorista' }
		]);
	});

	it('start with one empty tier when switched on', () => {
		expect(tiersWhenSwitchedOn([])).toEqual([tier('', '')]);
		expect(tiersWhenSwitchedOn([tier('6', '1')])).toHaveLength(1);
	});
});

describe('additional prices', () => {
	it('keep named rows with a price above 0 in either currency', () => {
		const rows = [
			{ ...newAdditionalPrice(' Mayor '), precioUsd: '4,50', precioBs: '' },
			{ ...newAdditionalPrice('Efectivo'), precioUsd: '', precioBs: '150,00' },
			{ ...newAdditionalPrice('VIP'), precioUsd: '0', precioBs: '' },
			{ ...newAdditionalPrice(''), precioUsd: '3,00', precioBs: '' }
		];
		expect(buildPreciosAdicionales(rows)).toEqual([
			{ id: rows[0]!.id, nombre: 'Mayor', precio_usd: 4.5, precio_bs: 0 },
			{ id: rows[1]!.id, nombre: 'Efectivo', precio_usd: 0, precio_bs: 150 }
		]);
	});
});
