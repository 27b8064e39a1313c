import { describe, expect, it } from 'vitest';
import { fillMissingQr, presentationQr } from './presentation-qr';
import { buildPresentaciones, newPresentationRow, type PresentationRow } from './presentations';

const base = { nombre: 'Unidad', precioUsd: 1, precioBs: 36.5, preciosVolumen: null };

const row = (fields: Partial<PresentationRow>): PresentationRow => ({
	...newPresentationRow('org1'),
	nombre: 'Caja x12',
	factor: '12',
	precioUsd: '10,00',
	precioBs: '365,00',
	...fields
});

describe('building the presentation list', () => {
	it('puts the base unit first and each pack after it', () => {
		const caja = row({ id: 'p1', qrInterno: presentationQr('org1', 'p1'), costoUsd: '8,00' });
		const built = buildPresentaciones(base, [
			caja,
			row({ nombre: '', factor: '', precioUsd: '', precioBs: '' })
		]);
		expect(built).toEqual({
			ok: true,
			value: [
				{ id: 'unidad', nombre: 'Unidad', factor: 1, precio_usd: 1, precio_bs: 36.5, activa: true },
				{
					id: 'p1',
					nombre: 'Caja x12',
					factor: 12,
					precio_usd: 10,
					precio_bs: 365,
					activa: true,
					barcode: 'NGV-PRES-V1|ORG1|P1',
					qr_interno: 'NGV-PRES-V1|org1|p1',
					costo_usd: 8
				}
			]
		});
	});

	it.each([
		['a row without a name', [row({ nombre: ' ' })], 'Cada presentación debe tener un nombre'],
		[
			'the base unit name again',
			[row({ nombre: 'unidad' })],
			'La presentación "unidad" está repetida'
		],
		[
			'a name used by an earlier row',
			[row({}), row({ nombre: 'CAJA X12', barcodeExterno: '7591' })],
			'La presentación "CAJA X12" está repetida'
		],
		[
			'factor 1',
			[row({ factor: '1' })],
			'La presentación "Caja x12" debe tener factor entero mayor a 1'
		],
		[
			'a factor that is no whole number',
			[row({ factor: '2,5' })],
			'La presentación "Caja x12" debe tener factor entero mayor a 1'
		],
		[
			'no dollar price',
			[row({ precioUsd: '' })],
			'La presentación "Caja x12" debe tener un precio USD válido'
		],
		[
			'a bolívar price of 0',
			[row({ precioBs: '0' })],
			'La presentación "Caja x12" debe tener un precio Bs válido'
		],
		[
			'an external code used by an earlier row',
			[
				row({ barcodeExterno: '759 1234' }),
				row({ nombre: 'Bulto', factor: '24', barcodeExterno: '7591234' })
			],
			'La presentación "Bulto" repite un código ya usado en este producto'
		]
	])('refuses %s', (_case, rows, error) => {
		expect(buildPresentaciones(base, rows)).toEqual({ ok: false, error });
	});

	it('uses the external code, upper case without spaces, as the pack code', () => {
		const built = buildPresentaciones(base, [row({ barcodeExterno: 'abc 123' })]);
		expect(built.ok && built.value[1]).toMatchObject({
			barcode: 'ABC123',
			barcode_externo: 'ABC123'
		});
	});

	it('keeps an inactive pack inactive, with its own count and volume prices', () => {
		const built = buildPresentaciones(base, [
			row({
				activa: false,
				stockPropioOn: true,
				stockPropio: '-3',
				showPreciosVolumen: true,
				preciosVolumen: [{ cantidad: '5', precioUsd: '9,00', precioBs: '', etiqueta: ' Mayor ' }]
			})
		]);
		expect(built.ok && built.value[1]).toMatchObject({
			activa: false,
			stock_propio: 0,
			precios_volumen: [{ cantidad_minima: 5, precio_usd: 9, precio_bs: 0, etiqueta: 'Mayor' }]
		});
	});
});

describe('the internal QR of a pack', () => {
	it('names the organization, or "org" without one', () => {
		expect(presentationQr('64f0c0ffee', 'p1')).toBe('NGV-PRES-V1|64f0c0ffee|p1');
		expect(presentationQr('', 'p1')).toBe('NGV-PRES-V1|org|p1');
	});

	it('is given to the rows that lack one', () => {
		const rows = [row({ id: 'a', qrInterno: '' }), row({ id: 'b' })];
		const filled = fillMissingQr(rows, 'org1');
		expect(filled.rows.map((r) => r.qrInterno)).toEqual(['NGV-PRES-V1|org1|a', rows[1]!.qrInterno]);
		expect(filled.notice).toBe('Se generaron 1 QR(s) de presentación');
		expect(fillMissingQr(filled.rows, 'org1').notice).toBe('Todas las presentaciones ya tienen QR');
	});
});
