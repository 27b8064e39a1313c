// A customer found by a lookup, in the one shape that fills the form, whichever source it came from.
import type { ClienteVenta, DescuentoCliente } from '$lib/core/api';
import { digitsOf } from './document-number';
import { splitWholePhone, type SplitPhone } from './phone';

export interface FoundCustomer {
	nombre: string;
	email: string;
	/** The document, as far as the source names it. */
	prefijo: string;
	numero: string;
	telefonoPrefijo: string | null;
	telefono: string;
	/** Null leaves the form's discount entries as they are. */
	descuentos: DescuentoCliente[] | null;
	custom_field_values: Record<string, string>;
	cantidad_compras: number;
}

const DOCUMENT_LETTER = /^[VEJG]/i;

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

/** Well-formed discount entries only: a malformed one would price a line at nothing. */
export function discountEntries(value: unknown): DescuentoCliente[] {
	if (!Array.isArray(value)) return [];
	return value.filter(isRecord).flatMap((d) => {
		const { producto_id, presentacion_id, tipo, valor } = d;
		if (typeof producto_id !== 'string' || typeof valor !== 'number' || !Number.isFinite(valor))
			return [];
		if (tipo !== 'porcentaje' && tipo !== 'precio_fijo') return [];
		return [
			{
				producto_id,
				presentacion_id: typeof presentacion_id === 'string' ? presentacion_id : null,
				tipo,
				valor
			}
		];
	});
}

/** Remembered field values as text; anything else is dropped. */
export function valueMap(value: unknown): Record<string, string> {
	if (!isRecord(value)) return {};
	return Object.fromEntries(
		Object.entries(value).flatMap(([id, v]) =>
			typeof v === 'string' ? [[id, v]] : typeof v === 'number' ? [[id, String(v)]] : []
		)
	);
}

/** The first letter of a document text when it is V, E, J or G, upper-cased; else empty. */
export const documentLetter = (document: string): string =>
	DOCUMENT_LETTER.exec(document.trim())?.[0]?.toUpperCase() ?? '';

/** A phone as the form takes it: a whole stored number is split; a short one keeps its prefix. */
export function phoneParts(telefono: string, prefijo: string | null): SplitPhone {
	const digits = digitsOf(telefono);
	if (digits.length >= 10) return splitWholePhone(digits);
	return { prefijo: prefijo || null, numero: digits };
}

/** A customer as the service's lookups answer it. */
export function foundFromService(c: ClienteVenta): FoundCustomer {
	const phone = c.telefono_prefijo
		? { prefijo: c.telefono_prefijo, numero: digitsOf(c.telefono ?? '') }
		: phoneParts(c.telefono ?? '', null);
	return {
		nombre: c.nombre ?? '',
		email: c.email ?? '',
		prefijo: c.cedula_prefijo || documentLetter(c.cedula_full ?? '') || 'V',
		numero: digitsOf(c.cedula ?? c.cedula_full ?? ''),
		telefonoPrefijo: phone.prefijo,
		telefono: phone.numero,
		descuentos: discountEntries(c.descuentos),
		custom_field_values: valueMap(c.custom_field_values),
		cantidad_compras: c.cantidad_compras ?? 0
	};
}
