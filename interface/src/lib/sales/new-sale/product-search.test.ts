import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { ProductSearch } from './product-search';

const products: Producto[] = [
	{ nombre: 'Leche entera', categoria: 'Lácteos' },
	{ nombre: 'Queso blanco', categoria: 'Lácteos' },
	{ nombre: 'Pan de leche', categoria: 'Panadería' },
	{ nombre: 'Jabón', categoria: undefined }
];
const names = (list: Producto[]) => list.map((p) => p.nombre);

describe('the sale search', () => {
	it.each([
		['', ['Leche entera', 'Queso blanco', 'Pan de leche', 'Jabón']],
		['  LECHE ', ['Leche entera', 'Pan de leche']],
		['lácteos', ['Leche entera', 'Queso blanco']],
		['zzz', []]
	])('finds %j by name or category', (query, expected) => {
		expect(names(new ProductSearch(products).matching(query))).toEqual(expected);
	});

	it('gives the same answers while a query grows, shrinks and changes', () => {
		const search = new ProductSearch(products);
		const steps: [string, string[]][] = [
			['l', ['Leche entera', 'Queso blanco', 'Pan de leche']],
			['le', ['Leche entera', 'Pan de leche']],
			['lec', ['Leche entera', 'Pan de leche']],
			['l', ['Leche entera', 'Queso blanco', 'Pan de leche']],
			['ja', ['Jabón']],
			['a', ['Leche entera', 'Queso blanco', 'Pan de leche', 'Jabón']]
		];
		for (const [query, expected] of steps) expect(names(search.matching(query))).toEqual(expected);
	});
});
