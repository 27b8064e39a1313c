// Quantity-break prices of the base unit or of one pack.
import type { PrecioVolumen } from '$lib/core/api';
import { positiveAmount, readAmount } from './amounts';

export interface VolumeTierRow {
	/** "Desde (uds.)": digits only. */
	cantidad: string;
	precioUsd: string;
	precioBs: string;
	etiqueta: string;
}

export const emptyTier = (): VolumeTierRow => ({
	cantidad: '',
	precioUsd: '',
	precioBs: '',
	etiqueta: ''
});

/** Switching the tiers on starts them with one empty row when there is none. */
export const tiersWhenSwitchedOn = (rows: readonly VolumeTierRow[]): VolumeTierRow[] =>
	rows.length ? [...rows] : [emptyTier()];

/** "Desde (uds.)" keeps digits only, as typed. */
export const tierQuantityTyped = (text: string): string => text.replace(/\D/g, '');

/**
 * The tiers to save: those with a quantity and a dollar price, the quantity as a whole number
 * (1 when not positive), a missing bolívar price as 0, the label only when given, in
 * ascending quantity.
 */
export function buildVolumePrices(rows: readonly VolumeTierRow[]): PrecioVolumen[] {
	return rows
		.filter((row) => row.cantidad.trim() !== '' && positiveAmount(row.precioUsd) !== null)
		.map((row) => {
			const cantidad = Math.trunc(Number(tierQuantityTyped(row.cantidad)));
			const etiqueta = row.etiqueta.trim();
			return {
				cantidad_minima: cantidad > 0 ? cantidad : 1,
				precio_usd: positiveAmount(row.precioUsd) ?? 0,
				precio_bs: readAmount(row.precioBs) ?? 0,
				...(etiqueta ? { etiqueta } : {})
			};
		})
		.sort((a, b) => a.cantidad_minima - b.cantidad_minima);
}
