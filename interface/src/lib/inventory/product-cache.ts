// The last complete product list of the organization, kept on this device for use offline.
import type { PageMeta, Producto } from '$lib/core/api';
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { coversAllWarehouses, type ListQuery } from './list-address';

/**
 * Whether an answer holds every product of the organization: no warehouse, search or filter, and
 * nothing left on other pages. Anything less would replace the copy with a part of it.
 */
export function isCompleteList(
	q: ListQuery,
	meta: Pick<PageMeta, 'total'>,
	count: number
): boolean {
	return (
		coversAllWarehouses(q) && q.search === '' && !q.sinCosto && !q.repetidos && meta.total <= count
	);
}

export function rememberProducts(products: Producto[]): void {
	writeItem(STORAGE_KEYS.productosCache, JSON.stringify(products));
}

/** The kept list, or null when there is none or it cannot be read. */
export function cachedProducts(): Producto[] | null {
	const text = readItem(STORAGE_KEYS.productosCache);
	if (!text) return null;
	const parsed = ignoringStorageFailure<unknown>(() => JSON.parse(text), null);
	return Array.isArray(parsed) ? (parsed as Producto[]) : null;
}
