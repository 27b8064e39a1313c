// What the re-pricing tools say after a run, and their times in Caracas.
import { caracasDateTime } from '$lib/core/dates';
import { formatNumber } from '$lib/core/money';

const count = (n: number) =>
	formatNumber(n, { minimumFractionDigits: 0, maximumFractionDigits: 0 });
const rate = (value: number) =>
	formatNumber(value, { minimumFractionDigits: 2, maximumFractionDigits: 4 });

export const repricedText = (n: number, tasa: number) =>
	`¡Precios actualizados! ${count(n)} producto(s) (incluyendo presentaciones). Tasa: ${rate(tasa)} Bs/$`;

export const syncedText = (n: number, tasa: number) =>
	`¡Sincronización completada! ${count(n)} productos actualizados. Tasa: ${rate(tasa)} Bs/$`;

/** "10/05/2024, 14:30" in Caracas; `none` when there is no readable time. */
export function syncTimeText(stamp: string | null, none: string): string {
	return caracasDateTime(stamp) ?? none;
}
