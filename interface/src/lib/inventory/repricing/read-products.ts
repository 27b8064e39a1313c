// Every product of a warehouse (or of all), page after page: the preview must show them all.
import type { Envelope, ProductList, Producto, productosApi } from '$lib/core/api';
import { ALL_WAREHOUSES } from './repricing-wire';

export type ListCall = typeof productosApi.list;

// The largest page the service gives.
const PAGE_SIZE = 2500;

function pagesOf(answer: Envelope<ProductList>): number {
	const pages = answer.meta?.pages;
	return typeof pages === 'number' && Number.isFinite(pages) ? pages : 1;
}

export async function readAllProducts(list: ListCall, warehouseId: string): Promise<Producto[]> {
	const products: Producto[] = [];
	let pages = 1;
	for (let page = 1; page <= pages; page++) {
		const params = { page, per_page: PAGE_SIZE };
		const answer = (await list(
			warehouseId === ALL_WAREHOUSES ? params : { ...params, warehouse_id: warehouseId }
		)) as Envelope<ProductList>;
		const found = answer.data?.products ?? answer.data?.productos ?? [];
		products.push(...found);
		// A short or empty page is the last, whatever the count of pages says.
		pages = found.length < PAGE_SIZE ? page : pagesOf(answer);
	}
	return products;
}
