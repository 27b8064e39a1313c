// The local customer directory's entries: matching a document or a name, and the entry a sale adds.
import type { DescuentoCliente } from '$lib/core/api';
import { digitsOf } from './document-number';
import {
	discountEntries,
	documentLetter,
	phoneParts,
	valueMap,
	type FoundCustomer
} from './found-customer';
import { DEFAULT_PHONE_PREFIX } from './phone';

/** An entry as stored; older entries carry `identificacion` instead of `cedula`. */
export interface DirectoryEntry {
	_id?: string;
	nombre?: string;
	cedula?: string;
	identificacion?: string;
	cedula_digits?: string;
	prefijo?: string;
	cedula_prefijo?: string;
	telefono?: string;
	telefono_prefijo?: string;
	telefono_numero?: string;
	email?: string;
	descuentos?: DescuentoCliente[];
	custom_field_values?: Record<string, string>;
	cantidad_compras?: number;
}

const NAME_RESULTS = 10;

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);
// Stored documents and phones are sometimes numbers.
const text = (value: unknown): string =>
	typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';

/** The entries of a stored list; anything that is not a record is skipped. */
export function directoryEntries(value: unknown): DirectoryEntry[] {
	return Array.isArray(value) ? value.filter(isRecord) : [];
}

const documentOf = (e: DirectoryEntry) => text(e.cedula) || text(e.identificacion);
const entryDigits = (e: DirectoryEntry) =>
	digitsOf(text(e.cedula_digits)) || digitsOf(documentOf(e));
const entryPrefix = (e: DirectoryEntry) =>
	text(e.prefijo) || text(e.cedula_prefijo) || documentLetter(documentOf(e));

/** The entry's phone: a whole number split on its operator, else its own prefix and number. */
function entryPhone(e: DirectoryEntry) {
	const whole = digitsOf(text(e.telefono));
	if (whole.length >= 10 || !text(e.telefono_prefijo)) return phoneParts(whole, null);
	return {
		prefijo: text(e.telefono_prefijo),
		numero: digitsOf(text(e.telefono_numero) || text(e.telefono))
	};
}

function found(e: DirectoryEntry, descuentos: DescuentoCliente[] | null): FoundCustomer {
	const phone = entryPhone(e);
	return {
		nombre: text(e.nombre),
		email: text(e.email),
		prefijo: entryPrefix(e) || 'V',
		numero: entryDigits(e),
		telefonoPrefijo: phone.prefijo,
		telefono: phone.numero,
		descuentos,
		custom_field_values: valueMap(e.custom_field_values),
		cantidad_compras: typeof e.cantidad_compras === 'number' ? e.cantidad_compras : 0
	};
}

/** The first entry with the number's digits whose prefix is unknown or the chosen one. */
export function entryByDocument(
	entries: readonly DirectoryEntry[],
	prefijo: string,
	numero: string
): FoundCustomer | null {
	const digits = digitsOf(numero);
	const entry = entries.find((e) => {
		const prefix = entryPrefix(e).toUpperCase();
		return digits !== '' && entryDigits(e) === digits && (prefix === '' || prefix === prefijo);
	});
	if (!entry) return null;
	return found(entry, Array.isArray(entry.descuentos) ? discountEntries(entry.descuentos) : null);
}

/** Up to ten entries whose name contains the text, case aside; phones default to 0412. */
export function entriesByName(entries: readonly DirectoryEntry[], name: string): FoundCustomer[] {
	const wanted = name.trim().toLowerCase();
	return entries
		.filter((e) => text(e.nombre).toLowerCase().includes(wanted))
		.slice(0, NAME_RESULTS)
		.map((e) => {
			const customer = found(e, discountEntries(e.descuentos));
			return { ...customer, telefonoPrefijo: customer.telefonoPrefijo ?? DEFAULT_PHONE_PREFIX };
		});
}

/** The customer of a registered sale, as the form held it. */
export interface SaleCustomer {
	prefijo: string;
	numero: string;
	nombre: string;
	telefonoPrefijo: string;
	telefono: string;
	email: string;
	custom_field_values: Record<string, string>;
}

export function entryOf(c: SaleCustomer): DirectoryEntry {
	const digits = digitsOf(c.numero);
	const telefono = c.telefono.trim();
	return {
		nombre: c.nombre.trim(),
		cedula: digits ? `${c.prefijo}-${digits}` : '',
		cedula_digits: digits,
		prefijo: c.prefijo,
		telefono: telefono ? `${c.telefonoPrefijo}${telefono}` : '',
		telefono_prefijo: c.telefonoPrefijo,
		telefono_numero: telefono,
		email: c.email.trim(),
		custom_field_values: c.custom_field_values
	};
}

/**
 * The list with the entry added, or null when the customer is already there: the same document
 * digits, or for a customer without a document, the same name.
 */
export function withEntry(
	entries: readonly DirectoryEntry[],
	entry: DirectoryEntry
): DirectoryEntry[] | null {
	const digits = entry.cedula_digits ?? '';
	const name = (entry.nombre ?? '').toLowerCase();
	const known = entries.some((e) =>
		digits
			? entryDigits(e) === digits
			: !entryDigits(e) && text(e.nombre).trim().toLowerCase() === name
	);
	return known ? null : [...entries, entry];
}
