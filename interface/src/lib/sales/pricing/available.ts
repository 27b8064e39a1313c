// Which products the sale table lists: those of the sale warehouse that can be sold.
import type { Producto } from '$lib/core/api';
import { isOffered, ownStockOf } from './presentations';
import { availabilityLabel } from './stock';

const positive = (value: unknown): boolean => typeof value === 'number' && value > 0;

/**
 * Always without inventory and for stock-free modes; else by the active variants' stock, else
 * by the own count of packs that keep one, else by the product's stock.
 */
export function isSellable(p: Producto, noInventory: boolean): boolean {
	if (noInventory || availabilityLabel(p) !== null) return true;
	let hasVariants = false;
	for (const v of p.variantes ?? []) {
		if (v.activa === false) continue;
		if (positive(v.stock)) return true;
		hasVariants = true;
	}
	if (hasVariants) return false;
	let hasOwnStock = false;
	for (const pres of p.presentaciones ?? []) {
		const own = ownStockOf(pres);
		if (own === null || !isOffered(pres)) continue;
		if (own > 0) return true;
		hasOwnStock = true;
	}
	return !hasOwnStock && positive(p.stock);
}

/** Name and category in lower case, kept per record so a keypress does not redo 20 000 of them. */
const haystacks = new WeakMap<Producto, readonly [string, string]>();
function matches(p: Producto, term: string): boolean {
	let texts = haystacks.get(p);
	if (!texts) {
		texts = [(p.nombre ?? '').toLowerCase(), (p.categoria ?? '').toLowerCase()];
		haystacks.set(p, texts);
	}
	return texts[0].includes(term) || texts[1].includes(term);
}

/**
 * The sellable products of the warehouse (of every warehouse when none is chosen) whose name or
 * category holds the search, in any case.
 */
export function availableProducts(
	products: readonly Producto[],
	warehouseId: string | null,
	noInventory: boolean,
	search: string
): Producto[] {
	const term = search.trim().toLowerCase();
	return products.filter(
		(p) =>
			(!warehouseId || p.warehouse_id === warehouseId) &&
			(!term || matches(p, term)) &&
			isSellable(p, noInventory)
	);
}
