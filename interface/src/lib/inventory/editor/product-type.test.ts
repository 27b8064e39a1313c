import { describe, expect, it } from 'vitest';
import { modeChoice, stockBlockHidden, stockTypedChanges } from './availability';
import { newProductForm, type ProductForm } from './form-state';
import {
	baseUnitName,
	measureUnit,
	soldByMeasureChanges,
	unitChanges,
	unitFieldsOf,
	unitGroupChanges
} from './measure-units';
import { preparationChanges, productTypeChanges } from './product-type';
import { ivaRate, taxHint } from './tax';

const form = (fields: Partial<ProductForm> = {}): ProductForm => ({
	...newProductForm(),
	...fields
});
const apply = (f: ProductForm, changes: Partial<ProductForm>): ProductForm => ({
	...f,
	...changes
});

describe('product types of a new product', () => {
	it.each([
		['estandar', { soldByWeight: false, availabilityMode: 'stock', unidadBase: 'Unidad' }, false],
		['granel', { soldByWeight: true, availabilityMode: 'stock', unidadBase: 'L' }, false],
		['variantes', { soldByWeight: false, availabilityMode: 'stock', unidadBase: 'Unidad' }, true],
		[
			'servicio',
			{ availabilityMode: 'service', unidadBase: 'Servicio', stock: '', stockMinimo: '' },
			false
		]
	] as const)(
		'%s sets its fields and opens the basic and price sections',
		(type, fields, variantes) => {
			const start = form({
				stock: '5',
				stockMinimo: '1',
				weightUnit: 'L',
				unitCategory: 'volumen',
				sections: { ...newProductForm().sections, secInfo: false, secPrecio: false }
			});
			const next = apply(start, productTypeChanges(start, type));
			expect(next).toMatchObject(fields);
			expect([next.sections.secInfo, next.sections.secPrecio, next.sections.secVariantes]).toEqual([
				true,
				true,
				variantes
			]);
		}
	);

	it('a restaurant choice resets to a piece, "Unidad", stock mode, variants closed', () => {
		const start = form({ soldByWeight: true, unidadBase: 'kg', availabilityMode: 'service' });
		expect(apply(start, preparationChanges(start, 'reventa'))).toMatchObject({
			tipoPreparacion: 'reventa',
			soldByWeight: false,
			unidadBase: 'Unidad',
			availabilityMode: 'stock'
		});
	});
});

describe('measure units', () => {
	it.each([
		[{ weightUnit: 'g', unitCategory: 'peso' }, 'volumen', 'L'],
		[{ weightUnit: 'ml', unitCategory: 'peso' }, 'volumen', 'ml'],
		[{ weightUnit: 'kg', unitCategory: 'peso' }, 'otra', 'kg']
	] as const)('switching %j to the group %s keeps or picks %s', (fields, group, unit) => {
		expect(unitGroupChanges({ customUnitInput: '', ...fields }, group)).toEqual({
			unitCategory: group,
			weightUnit: unit
		});
	});

	it.each([
		['', 'kg'],
		['  ', 'kg'],
		['m²', 'm²'],
		['bidones grandes', 'bidones gr']
	])('the free unit %j counts as %j', (typed, unit) => {
		expect(measureUnit({ weightUnit: 'g', unitCategory: 'otra', customUnitInput: typed })).toBe(
			unit
		);
	});

	it.each([
		[null, { weightUnit: 'kg', unitCategory: 'peso', customUnitInput: '' }],
		['gal', { weightUnit: 'gal', unitCategory: 'volumen', customUnitInput: '' }],
		['cm', { weightUnit: 'cm', unitCategory: 'longitud', customUnitInput: '' }]
	])('a stored unit %j opens as %j', (stored, fields) => {
		expect(unitFieldsOf(stored)).toEqual(fields);
	});

	it('the unit chosen also names the base unit, and selling by piece again says "Unidad"', () => {
		const sold = form({ soldByWeight: true });
		const changed = apply(sold, unitChanges(sold, unitGroupChanges(sold, 'longitud')));
		expect([changed.weightUnit, changed.unidadBase, baseUnitName(changed)]).toEqual([
			'm',
			'm',
			'm'
		]);
		expect(apply(changed, soldByMeasureChanges(changed, false)).unidadBase).toBe('Unidad');
		expect(soldByMeasureChanges(form({ unidadBase: 'Docena' }), false).unidadBase).toBe('Docena');
	});
});

describe('stock and availability', () => {
	it('typing a stock while the mode keeps none switches it to stock', () => {
		expect(stockTypedChanges(form({ availabilityMode: 'unlimited' }), '3')).toEqual({
			stock: '3',
			availabilityMode: 'stock'
		});
		expect(stockTypedChanges(form({ availabilityMode: 'unlimited' }), '')).toEqual({ stock: '' });
	});

	it('a mode without stock asks before clearing a typed stock', () => {
		expect(modeChoice(form({ stock: '4' }), 'on_demand')).toEqual({
			confirm: true,
			confirmed: { availabilityMode: 'on_demand', stock: '' }
		});
		expect(modeChoice(form({ stock: '' }), 'on_demand')).toEqual({
			confirm: false,
			changes: { availabilityMode: 'on_demand' }
		});
		expect(modeChoice(form({ stock: '4' }), 'stock')).toEqual({
			confirm: false,
			changes: { availabilityMode: 'stock' }
		});
	});

	it.each([
		[{ productType: 'servicio' }, true],
		[{ availabilityMode: 'on_demand' }, true],
		[{ availabilityMode: 'quote' }, false]
	] as const)('hides the stock block for %j: %s', (fields, hidden) => {
		expect(stockBlockHidden(form(fields))).toBe(hidden);
	});
});

describe('tax', () => {
	it.each([
		['gravado', '', 16, { ok: true, value: 16 }],
		['gravado', '0,5', 16, { ok: true, value: 0.5 }],
		[
			'gravado',
			'',
			0,
			{ ok: false, error: 'La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados' }
		],
		[
			'gravado',
			'doce',
			16,
			{ ok: false, error: 'La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados' }
		],
		['exento', '16', 16, { ok: true, value: 0 }]
	] as const)('%s with %j and default %d', (tipo, typed, fallback, outcome) => {
		expect(ivaRate(tipo, typed, fallback)).toEqual(outcome);
	});

	it('explains the default rate', () => {
		expect(taxHint('gravado', 16)).toBe(
			'Alícuota IVA aplicada al producto. Si lo dejas vacío, se usa 16%.'
		);
		expect(taxHint('exento', 16)).toBe('Producto exento: no genera IVA en la venta.');
	});
});
