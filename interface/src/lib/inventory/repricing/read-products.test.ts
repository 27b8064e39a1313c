import { describe, expect, it, vi } from 'vitest';
import type { Envelope, Producto, QueryParams } from '$lib/core/api';
import { readAllProducts } from './read-products';

const products = (n: number, from = 0): Producto[] =>
	Array.from({ length: n }, (_, i) => ({ _id: `p${from + i}`, nombre: `P${from + i}` }));

function fakeList(pages: Producto[][]) {
	return vi.fn((params?: QueryParams) => {
		const page = Number(params?.page ?? 1);
		return Promise.resolve<Envelope>({
			success: true,
			data: { products: pages[page - 1] ?? [] },
			meta: { page, pages: pages.length }
		});
	});
}

describe('reading every product for the preview', () => {
	it('asks one warehouse, or the whole business without a warehouse', async () => {
		const list = fakeList([products(2)]);
		await readAllProducts(list, 'w1');
		await readAllProducts(list, 'all');
		expect(list.mock.calls.map(([params]) => params)).toEqual([
			{ page: 1, per_page: 2500, warehouse_id: 'w1' },
			{ page: 1, per_page: 2500 }
		]);
	});

	it('reads page after page until the last', async () => {
		const list = fakeList([products(2500), products(2500, 2500), products(3, 5000)]);
		const all = await readAllProducts(list, 'all');
		expect(all).toHaveLength(5003);
		expect(list).toHaveBeenCalledTimes(3);
	});

	it('stops at a short page whatever the count of pages says', async () => {
		const list = fakeList([products(10), products(10)]);
		expect(await readAllProducts(list, 'all')).toHaveLength(10);
		expect(list).toHaveBeenCalledTimes(1);
	});
});
