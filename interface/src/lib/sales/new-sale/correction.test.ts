import { describe, expect, it } from 'vitest';
import { correctionOf, splitCedula, splitPhone } from './correction';

describe('the correction hand-over', () => {
	it.each([
		['V-12345678', 'V', '12345678'],
		['e12345678', 'E', '12345678'],
		['J-12345678-9', 'J', '12345678-9'],
		['G200', 'G', '200'],
		['P-123 456', 'V', '123456'],
		['', 'V', '']
	])('reads the document %s as %s and %s', (cedula, prefijo, numero) => {
		expect(splitCedula(cedula)).toEqual({ prefijo, numero });
	});

	it.each([
		['04141234567', '0414', '1234567'],
		['04261112233', '0426', '1112233'],
		['02121234567', null, '02121234567']
	])('splits the phone %s', (phone, prefijo, numero) => {
		expect(splitPhone(phone)).toEqual({ prefijo, numero });
	});

	it('puts each item on its line, adds up repeated lines and keeps adjustments', () => {
		const correction = correctionOf({
			warehouse_id: 'w2',
			metodo_pago: 'pago_movil',
			cliente: { cedula: 'V-1234567', nombre: 'Ana', telefono: '04121234567', email: 'a@b.c' },
			items: [
				{ producto_id: 'p1', presentacion_id: 'caja', cantidad: 2, bs_ajustado: 1234.5 },
				{ producto_id: 'p1', presentacion_id: 'caja', cantidad: 1 },
				{ producto_id: 'p2', variante_id: 'v9', cantidad: 1 },
				{ producto_id: 'p3', cantidad: 4 },
				{ producto_id: 'p4', presentacion_id: 'unidad', cantidad: 0 }
			]
		});
		expect(correction).toEqual({
			warehouseId: 'w2',
			metodoPago: 'pago_movil',
			cliente: {
				prefijo: 'V',
				cedula: '1234567',
				nombre: 'Ana',
				telefono: '1234567',
				email: 'a@b.c'
			},
			telefonoPrefijo: '0412',
			quantities: { 'p1::pres::caja': 3, 'p2::var::v9': 1 },
			presentations: { p1: 'caja' },
			variants: { p2: 'v9' },
			bsAdjustments: { 'p1::pres::caja': '1.234,50' }
		});
	});

	it('reads nothing from a hand-over that is not a record', () => {
		expect(correctionOf('basura')).toBeNull();
		expect(correctionOf(null)).toBeNull();
	});
});
