// The list without the service: the kept copy narrowed the way the service would narrow it.
import type { PageMeta, Producto } from '$lib/core/api';
import { coversAllWarehouses, DEFAULT_PER_PAGE, type ListQuery } from './list-address';

/** The kept products of the chosen warehouse matching the search by name or code, as one page. */
export function offlinePage(
	cache: readonly Producto[],
	q: Pick<ListQuery, 'warehouseId' | 'search'>
): { products: Producto[]; meta: PageMeta } {
	const needle = q.search.toLowerCase();
	const products = cache
		.filter((p) => coversAllWarehouses(q) || p.warehouse_id === q.warehouseId)
		.filter(
			(p) =>
				needle === '' ||
				(p.nombre ?? '').toLowerCase().includes(needle) ||
				(p.codigo_barra ?? '').toLowerCase().includes(needle)
		);
	return {
		products,
		meta: {
			page: 1,
			per_page: products.length || DEFAULT_PER_PAGE,
			total: products.length,
			pages: 1
		}
	};
}
