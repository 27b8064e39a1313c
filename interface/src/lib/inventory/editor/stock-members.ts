/**
 * The counts an update sends, each with the value the form loaded beside it, so the service
 * refuses (409) a count that a sale, purchase or transfer moved while the form was open.
 */
import type { Presentacion, Producto, Variante } from '$lib/core/api';

const loadedCount = (value: number | null | undefined): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/**
 * The product's own count: sent only when the person changed it, with `stock_cargado`. Left
 * out, the service keeps the count it has.
 */
export function productStockMembers(
	typed: number | null,
	loaded: Pick<Producto, 'stock'>
): { stock?: number | null; stock_cargado?: number | null } {
	const before = loadedCount(loaded.stock);
	return typed === before ? {} : { stock: typed, stock_cargado: before };
}

/**
 * Entries of stored variants and packs send their count only when the person changed it, with
 * the loaded one beside it (`stock_cargado`, `stock_propio_cargado`); left out, the service keeps
 * the count it has. A pack whose own count was switched off sends null to give it up.
 */
export function withLoadedCounts<T extends { id: string }>(
	entries: readonly T[],
	loaded: ReadonlyMap<string, number | null | undefined>,
	count: 'stock' | 'stock_propio'
): T[] {
	return entries.map((entry) => {
		if (!loaded.has(entry.id)) return entry;
		const before = loadedCount(loaded.get(entry.id));
		const { [count]: sent, ...rest } = entry as Record<string, unknown>;
		const typed = loadedCount(sent as number | null | undefined);
		return (
			typed === before ? rest : { ...rest, [count]: typed, [`${count}_cargado`]: before }
		) as T;
	});
}

/** The loaded count of each stored variant. */
export const variantCounts = (variantes: readonly Variante[] | undefined) =>
	new Map((variantes ?? []).map((v) => [v.id, v.stock]));

/** The loaded own count of each stored pack (none for a pack without one). */
export const packCounts = (presentaciones: readonly Presentacion[] | undefined) =>
	new Map((presentaciones ?? []).map((p) => [p.id, p.stock_propio]));
