import { readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';

/** The device's local calendar day as YYYY-MM-DD: the manual refresh counts by it. */
export function localDay(now: Date): string {
	const pad = (n: number) => String(n).padStart(2, '0');
	return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** True when this device already refreshed the rate by hand today (local time). */
export function refreshedToday(now: Date = new Date()): boolean {
	return readItem(STORAGE_KEYS.lastTasaRefreshDate) === localDay(now);
}

export function rememberRefresh(now: Date = new Date()): void {
	writeItem(STORAGE_KEYS.lastTasaRefreshDate, localDay(now));
}
