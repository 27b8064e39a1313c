// The organization's own columns as fields of the product, and the checks of their values.
import type { CustomColumn, CustomColumnType } from '$lib/core/api';
import { parseTypedAmount } from '$lib/core/money';
import { openableUrl } from '../custom-cell';
import { fail, ok, type Built } from './built';

export const BARCODE_MAX = 48;
export const QR_TEXT_MAX = 500;

export const CUSTOM_FIELDS_INVALID = 'Corrige los errores en los campos personalizados';

const NUMERIC_KINDS: Record<number, string> = { 8: 'EAN-8', 12: 'UPC-A', 13: 'EAN-13' };

/**
 * The check digit of the digits before it: weighted from the left 1, 3, 1 … for EAN-13 and
 * 3, 1, 3 … for EAN-8 and UPC-A (the weights that put the check digit's own weight at 1).
 */
export function checkDigit(body: string): number {
	const firstWeight = body.length % 2 === 0 ? 1 : 3;
	let sum = 0;
	for (let i = 0; i < body.length; i++) {
		const weight = i % 2 === 0 ? firstWeight : 4 - firstWeight;
		sum += Number(body[i]) * weight;
	}
	return (10 - (sum % 10)) % 10;
}

function barcodeError(code: string): string | null {
	if (/^\d+$/.test(code)) {
		const kind = NUMERIC_KINDS[code.length];
		if (!kind) {
			return `Código numérico inválido: debe tener 8 dígitos (EAN-8), 12 (UPC-A) o 13 (EAN-13). Tiene ${code.length}.`;
		}
		return checkDigit(code.slice(0, -1)) === Number(code.slice(-1))
			? null
			: `Dígito verificador incorrecto para ${kind}. Revisa el código escaneado.`;
	}
	if (code.length > BARCODE_MAX) return 'Code 128 no puede superar 48 caracteres.';
	return /^[\x20-\x7e]*$/.test(code)
		? null
		: 'El código contiene caracteres no válidos para Code 128.';
}

/** An absolute http or https address without blanks, as the service takes it. */
const isWebAddress = (text: string): boolean => openableUrl(text) !== null && !/\s/.test(text);

/** The message a non-empty value of a custom field gets, or null when it is valid. */
export function customFieldError(type: CustomColumnType, value: string): string | null {
	switch (type) {
		case 'barcode':
			return barcodeError(value);
		case 'url':
			return isWebAddress(value) ? null : 'URL inválida. Debe comenzar con https:// o http://';
		case 'number':
			return parseTypedAmount(value) === null ? 'Debe ser un número válido' : null;
		case 'qr_code':
			return value.length > QR_TEXT_MAX ? 'El texto para QR no puede superar 500 caracteres' : null;
		case 'date':
		case 'string':
			return null;
	}
}

/** Each column's message for the values typed; empty when all are valid. */
export function customFieldErrors(
	columns: readonly CustomColumn[],
	values: Readonly<Record<string, string>>
): Record<string, string> {
	const errors: Record<string, string> = {};
	for (const column of columns) {
		const value = (values[column.name] ?? '').trim();
		const error = value ? customFieldError(column.type, value) : null;
		if (error) errors[column.name] = error;
	}
	return errors;
}

/** A number column's value is sent with a decimal point, as the service reads numbers. */
function sentValue(type: CustomColumnType, value: string): string {
	const number = type === 'number' ? parseTypedAmount(value) : null;
	return number === null ? value : String(number);
}

/**
 * The custom members of the body: on a new product each non-empty value under its column's
 * name; on an update every column, its value or null.
 */
export function customFieldsBody(
	columns: readonly CustomColumn[],
	values: Readonly<Record<string, string>>,
	route: 'new' | 'edit'
): Record<string, string | null> {
	const body: Record<string, string | null> = {};
	for (const column of columns) {
		const value = (values[column.name] ?? '').trim();
		if (value) body[column.name] = sentValue(column.type, value);
		else if (route === 'edit') body[column.name] = null;
	}
	return body;
}

/** "Abrir URL": the address to open in a new window (http or https only), or why not. */
export function urlToOpen(text: string): Built<string> {
	const value = text.trim();
	if (!value) return fail('Por favor ingresa una URL');
	const href = openableUrl(value);
	return href ? ok(href) : fail('Por favor ingresa una URL válida');
}

export const BARCODE_FIELD_HINT = 'EAN-13: 7591234567123 · EAN-8: 75912345 · UPC-A: 012345678905';
export const QR_FIELD_HINT = 'Texto a codificar en QR (máx. 500 caracteres)';
