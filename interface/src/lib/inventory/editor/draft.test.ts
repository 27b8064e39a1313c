import { describe, expect, it } from 'vitest';
import { draftHasData, draftText, restoreDraft } from './draft';
import { newProductForm, type ProductForm } from './form-state';
import { newModifierGroup } from './modifiers';
import { newPresentationRow } from './presentations';
import { built } from './test-support';
import { newVariantRow } from './variant-rows';

const form = (fields: Partial<ProductForm>): ProductForm => ({ ...newProductForm(), ...fields });

describe('the product draft', () => {
	it.each([
		['a name', { nombre: 'Arroz' }],
		['a price', { precioBs: '36,50' }],
		['a minimum stock', { stockMinimo: '2' }],
		['a pack cost', { costoPresentacionUSD: '4,00' }],
		['a presentation', { presentacionesExtra: [newPresentationRow('o')] }],
		['a dimension', { vmDimensiones: ['Talla'] }],
		['a characteristic value', { caracteristicas: [{ nombre: '', valor: 'Rojo' }] }],
		['a custom value', { customValues: { ean: '75912345' } }]
	])('is kept when the form holds %s', (_case, fields) => {
		expect(draftHasData(form(fields))).toBe(true);
	});

	it('is not kept for an untouched form, nor for switches alone', () => {
		expect(draftHasData(newProductForm())).toBe(false);
		expect(draftHasData(form({ catalogFeatured: true, customValues: { ean: ' ' } }))).toBe(false);
	});

	it('stores the draft members and the sections flat, without pictures or subcategory', () => {
		const stored = JSON.parse(draftText(form({ nombre: 'Arroz', subcategoria: 'Blanco' })));
		expect(stored).toMatchObject({
			nombre: 'Arroz',
			productType: 'estandar',
			secInfo: true,
			secCostos: false
		});
		expect(stored).not.toHaveProperty('sections');
		expect(stored).not.toHaveProperty('subcategoria');
	});

	it('comes back as the same form', () => {
		const full = form({
			productType: 'granel',
			soldByWeight: true,
			unitCategory: 'otra',
			customUnitInput: 'saco',
			unidadBase: 'saco',
			nombre: 'Maíz',
			precioUSD: '20,00',
			tasaTipo: 'personalizada',
			tipoFiscal: 'gravado',
			alicuotaIva: '8',
			basePreciosVolumen: [{ cantidad: '10', precioUsd: '18,00', precioBs: '', etiqueta: 'Mayor' }],
			presentacionesExtra: [{ ...newPresentationRow('org'), nombre: 'Bulto' }],
			vmVariantesDraft: [{ ...newVariantRow('Amarillo'), atributos: { Color: 'Amarillo' } }],
			vmDimensiones: ['Color'],
			modificadores: [newModifierGroup()],
			customValues: { ean: '75912345' },
			availabilityMode: 'on_demand',
			sections: { ...newProductForm().sections, secCostos: true, secInfo: false }
		});
		expect(built(restoreDraft(draftText(full)))).toEqual(full);
	});

	it.each([['{roto'], ['[1,2]'], ['"texto"'], [null]])('refuses the broken draft %j', (text) => {
		expect(restoreDraft(text)).toEqual({ ok: false, error: 'Error al restaurar borrador' });
	});

	it('takes the new form’s value for members of the wrong shape, the product type applied first', () => {
		const restored = built(
			restoreDraft(
				JSON.stringify({
					productType: 'servicio',
					nombre: 42,
					tipoFiscal: 'otro',
					presentacionesExtra: [{ nombre: 'Caja', factor: 6, preciosVolumen: 'x' }, 'basura'],
					vmVariantesDraft: [{ nombre: 'S', atributos: { Talla: 'S', malo: 1 } }],
					customValues: { ean: 7 },
					secPrecio: 'si'
				})
			)
		);
		expect(restored).toMatchObject({
			productType: 'servicio',
			availabilityMode: 'service',
			unidadBase: 'Servicio',
			nombre: '',
			tipoFiscal: 'exento',
			customValues: {},
			sections: { secPrecio: true }
		});
		expect(restored.presentacionesExtra).toHaveLength(2);
		expect(restored.presentacionesExtra[0]).toMatchObject({
			nombre: 'Caja',
			factor: '',
			preciosVolumen: []
		});
		expect(restored.presentacionesExtra[1]!.id).not.toBe('');
		expect(restored.vmVariantesDraft[0]).toMatchObject({
			nombre: 'S',
			atributos: { Talla: 'S' },
			stock: '0'
		});
	});
});
