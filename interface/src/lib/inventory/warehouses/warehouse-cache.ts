// The last warehouse list loaded on this device, for showing it without a connection.
import type { Almacen } from '$lib/core/api';
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';

export function rememberWarehouses(list: readonly Almacen[]): void {
	writeItem(STORAGE_KEYS.almacenesCache, JSON.stringify(list));
}

/** The remembered list; null when there is none or it cannot be read. */
export function rememberedWarehouses(): Almacen[] | null {
	const text = readItem(STORAGE_KEYS.almacenesCache);
	if (!text) return null;
	const parsed = ignoringStorageFailure<unknown>(() => JSON.parse(text), null);
	return Array.isArray(parsed) ? (parsed as Almacen[]) : null;
}
