import { describe, expect, it } from 'vitest';
import { customColumnError, PRODUCT_FIELDS, typedColumnName } from './custom-column-name';

describe('a custom column’s name', () => {
	it.each([
		['Precio', '"precio" es un nombre reservado'],
		['QR', '"qr" ya es una columna preestablecida'],
		['proveedor', '"proveedor" es un nombre reservado'],
		['codigo_barra', '"codigo_barra" es un nombre reservado'],
		['costo_usd', '"costo_usd" es un nombre reservado'],
		['imagenes', '"imagenes" es un nombre reservado'],
		['organization_id', '"organization_id" es un nombre reservado'],
		['mi columna', '"mi columna" solo puede tener letras minúsculas, números y _'],
		['año', '"año" solo puede tener letras minúsculas, números y _'],
		['peso-neto', '"peso-neto" solo puede tener letras minúsculas, números y _'],
		['Marca', '"marca" ya está en uso'],
		['garantia_2', null],
		['', null]
	])('typed as "%s" → %s', (typed, error) => {
		expect(customColumnError(typedColumnName(typed), ['marca', 'color'])).toBe(error);
	});

	it('no field of the product record can be a column', () => {
		for (const field of PRODUCT_FIELDS)
			expect(customColumnError(field, []), field).toMatch(/reservado|solo puede/);
	});
});
