import { describe, expect, it } from 'vitest';
import type { Presentacion } from '$lib/core/api';
import { defaultPresentation, presentationLabel, salePresentations } from '.';
import { choices, config, pack, product } from './test-support';

describe('salePresentations', () => {
	it('trims, fills prices from the product and keeps own stock only where given', () => {
		const p = product({
			precio: { usd: 2, bs: 73 },
			presentaciones: [
				pack({ id: ' caja ', nombre: ' Caja ', factor: 12, barcode: ' 123 ', stock_propio: 3 }),
				{ id: 'six', nombre: 'Six', factor: 6, activa: true } as Presentacion
			]
		});
		expect(salePresentations(p)).toEqual([
			{
				id: 'caja',
				nombre: 'Caja',
				factor: 12,
				precio_usd: 1,
				precio_bs: 36.5,
				barcode: '123',
				stock_propio: 3,
				precios_volumen: []
			},
			{
				id: 'six',
				nombre: 'Six',
				factor: 6,
				precio_usd: 2,
				precio_bs: 73,
				barcode: '',
				precios_volumen: []
			}
		]);
	});

	it.each([
		['inactive', pack({ activa: false })],
		['without id', pack({ id: ' ' })],
		['without name', pack({ nombre: '' })],
		['factor 0', pack({ factor: 0 })],
		['factor not a number', pack({ factor: Number.NaN })]
	])('drops a presentation %s and falls back to the base unit', (_, raw) => {
		const p = product({ unidad_base: ' Kilo ', presentaciones: [raw] });
		expect(salePresentations(p)).toEqual([
			{
				id: 'unidad',
				nombre: 'Kilo',
				factor: 1,
				precio_usd: 1,
				precio_bs: 36.5,
				barcode: '',
				precios_volumen: []
			}
		]);
	});

	it('names the base unit "Unidad" when the product has no unit name', () => {
		expect(salePresentations(product())[0]?.nombre).toBe('Unidad');
	});
});

describe('defaultPresentation', () => {
	const unit = pack({ id: 'u', factor: 1 });
	const six = pack({ id: 'six', factor: 6 });
	const boxA = pack({ id: 'boxA', factor: 12 });
	const boxB = pack({ id: 'boxB', factor: 12 });
	const half = pack({ id: 'half', factor: 0.5 });

	it.each([
		['the chosen one', [unit, six], 'six', false, 'six'],
		['the first of factor 1 when the choice is gone', [six, unit], 'gone', false, 'u'],
		['the first of factor 1 without bulk default', [six, boxA, unit], undefined, false, 'u'],
		['the first when none has factor 1', [six, boxA], undefined, false, 'six'],
		[
			'the largest (first of equals) with bulk default',
			[unit, boxA, six, boxB],
			undefined,
			true,
			'boxA'
		],
		['the chosen one even with bulk default', [unit, boxA], 'u', true, 'u'],
		['factor 1 when the largest is not above 1', [half, unit], undefined, true, 'u'],
		['the only one with bulk default', [six], undefined, true, 'six']
	])('%s', (_, presentaciones, chosen, bultoDefault, expected) => {
		const picked = defaultPresentation(
			product({ presentaciones }),
			choices({ presentations: chosen ? { p1: chosen } : {} }),
			config({ bultoDefault })
		);
		expect(picked.id).toBe(expected);
	});
});

describe('presentationLabel', () => {
	it.each([
		['Caja', 12, 'Caja x12'],
		['Caja X12', 12, 'Caja X12'],
		['Caja x12 unidades', 12, 'Caja x12 unidades'],
		['Medio', 0.5, 'Medio x0.5']
	])('%s of %s → %s', (nombre, factor, expected) => {
		expect(presentationLabel({ nombre, factor })).toBe(expected);
	});
});
