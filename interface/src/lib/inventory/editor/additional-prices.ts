// Named alternative prices offered at the till ("Mayor", "Efectivo", "VIP" …).
import type { PrecioAdicional } from '$lib/core/api';
import { positiveAmount } from './amounts';
import { newId } from './ids';

export interface AdditionalPriceRow {
	id: string;
	nombre: string;
	precioUsd: string;
	precioBs: string;
}

/** The suggestion buttons "+ Mayor", "+ Efectivo" …, each adding a row of that name. */
export const SUGGESTED_PRICE_NAMES = ['Mayor', 'Efectivo', 'VIP', 'Especial', 'Crédito'] as const;

export const newAdditionalPrice = (nombre = ''): AdditionalPriceRow => ({
	id: newId(),
	nombre,
	precioUsd: '',
	precioBs: ''
});

/** Switching the section on for the first time starts it with a row named "Mayor". */
export const additionalPricesWhenSwitchedOn = (
	rows: readonly AdditionalPriceRow[]
): AdditionalPriceRow[] => (rows.length ? [...rows] : [newAdditionalPrice('Mayor')]);

/** Rows with a name and a price above 0 in either currency; a price not above 0 is sent as 0. */
export function buildPreciosAdicionales(rows: readonly AdditionalPriceRow[]): PrecioAdicional[] {
	return rows
		.map((row) => ({
			id: row.id || newId(),
			nombre: row.nombre.trim(),
			precio_usd: positiveAmount(row.precioUsd) ?? 0,
			precio_bs: positiveAmount(row.precioBs) ?? 0
		}))
		.filter((price) => price.nombre !== '' && (price.precio_usd > 0 || price.precio_bs > 0));
}
