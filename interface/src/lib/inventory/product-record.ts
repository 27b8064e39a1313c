// Reading a product record whatever shape of answer it came in.
import type { CostoWire, Producto } from '$lib/core/api';

const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/** `_id`, or `id` in the lists that carry the identity there. */
export const productId = (p: Pick<Producto, '_id' | 'id'>): string => p._id ?? p.id ?? '';

/** The base price in dollars: `precio.usd`, else the flat `precio_usd`, else 0. */
export function priceUsd(p: Producto): number {
	return finite(p.precio?.usd) ?? finite(p.precio_usd) ?? 0;
}

/** Both sides of the base price as given; a side the answer lacks is null. */
export function priceSides(p: Producto): { usd: number | null; bs: number | null } {
	return {
		usd: finite(p.precio?.usd) ?? finite(p.precio_usd),
		bs: finite(p.precio?.bs) ?? finite(p.precio_bs)
	};
}

function costOf(costo: CostoWire | undefined): number | null {
	if (typeof costo === 'number') return finite(costo);
	if (costo && typeof costo === 'object') return finite(costo.$) ?? finite(costo.usd);
	return null;
}

/** The cost of one base unit in dollars, from any of the shapes answers use; 0 when none. */
export function costUsd(p: Producto): number {
	return costOf(p.costo) ?? finite(p.costo_usd) ?? 0;
}

/** The pictures to show: `imagenes` when it has any, else the single `imagen`. */
export function productPictures(p: Producto): string[] {
	const many = (p.imagenes ?? []).filter((url) => typeof url === 'string' && url !== '');
	if (many.length) return many;
	return p.imagen ? [p.imagen] : [];
}
