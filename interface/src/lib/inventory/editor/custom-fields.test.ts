import { describe, expect, it } from 'vitest';
import type { CustomColumn } from '$lib/core/api';
import {
	checkDigit,
	customFieldError,
	customFieldErrors,
	customFieldsBody,
	urlToOpen
} from './custom-fields';

describe('codes of a barcode field', () => {
	it.each([
		['7591234567122', null],
		['75912345', null],
		['012345678905', null],
		['ABC-123', null],
		['7591234567123', 'Dígito verificador incorrecto para EAN-13. Revisa el código escaneado.'],
		['75912346', 'Dígito verificador incorrecto para EAN-8. Revisa el código escaneado.'],
		['012345678904', 'Dígito verificador incorrecto para UPC-A. Revisa el código escaneado.'],
		[
			'1234567',
			'Código numérico inválido: debe tener 8 dígitos (EAN-8), 12 (UPC-A) o 13 (EAN-13). Tiene 7.'
		],
		['A'.repeat(49), 'Code 128 no puede superar 48 caracteres.'],
		['CÓDIGO', 'El código contiene caracteres no válidos para Code 128.']
	])('%j → %j', (code, error) => {
		expect(customFieldError('barcode', code)).toBe(error);
	});

	it('computes check digits with the weights of each format', () => {
		expect(checkDigit('759123456712')).toBe(2);
		expect(checkDigit('7591234')).toBe(5);
		expect(checkDigit('01234567890')).toBe(5);
	});
});

describe('other custom fields', () => {
	it.each([
		['url', 'https://fabricante.example/ficha', null],
		['url', 'www.example.com', 'URL inválida. Debe comenzar con https:// o http://'],
		['url', 'javascript:alert(1)', 'URL inválida. Debe comenzar con https:// o http://'],
		['number', '12,5', null],
		['number', 'doce', 'Debe ser un número válido'],
		['qr_code', 'x'.repeat(500), null],
		['qr_code', 'x'.repeat(501), 'El texto para QR no puede superar 500 caracteres'],
		['string', 'cualquier cosa', null],
		['date', '2025-03-05', null]
	] as const)('%s %j → %j', (type, value, error) => {
		expect(customFieldError(type, value)).toBe(error);
	});

	const columns: CustomColumn[] = [
		{ name: 'ean', type: 'barcode' },
		{ name: 'peso', type: 'number' },
		{ name: 'nota', type: 'string' }
	];

	it('check only values typed', () => {
		expect(customFieldErrors(columns, { ean: '7591234567123', peso: ' ' })).toEqual({
			ean: 'Dígito verificador incorrecto para EAN-13. Revisa el código escaneado.'
		});
	});

	it('send trimmed values on a new product and every column on an update', () => {
		const values = { ean: ' 75912345 ', peso: '1,5', nota: '' };
		expect(customFieldsBody(columns, values, 'new')).toEqual({ ean: '75912345', peso: '1.5' });
		expect(customFieldsBody(columns, values, 'edit')).toEqual({
			ean: '75912345',
			peso: '1.5',
			nota: null
		});
	});

	it.each([
		['', { ok: false, error: 'Por favor ingresa una URL' }],
		['no es url', { ok: false, error: 'Por favor ingresa una URL válida' }],
		['javascript:alert(1)', { ok: false, error: 'Por favor ingresa una URL válida' }],
		[' https://example.com/a ', { ok: true, value: 'https://example.com/a' }]
	])('"Abrir URL" with %j', (text, outcome) => {
		expect(urlToOpen(text)).toEqual(outcome);
	});
});
