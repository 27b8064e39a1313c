// The point of sale's search box runs on every keystroke over thousands of products: the texts
// are lower-cased once per list, and a query that only grows narrows the previous matches.
import type { Producto } from '$lib/core/api';

export class ProductSearch {
	readonly #products: readonly Producto[];
	readonly #texts: string[];
	#lastTerm = '';
	#lastMatches: number[] = [];

	constructor(products: readonly Producto[]) {
		this.#products = products;
		// A search box holds one line, so a term never spans the name and the category.
		this.#texts = products.map(
			(p) => `${(p.nombre ?? '').toLowerCase()}\n${(p.categoria ?? '').toLowerCase()}`
		);
	}

	/** Products whose name or category contains `query`, case-insensitive; all for an empty one. */
	matching(query: string): Producto[] {
		const term = query.trim().toLowerCase();
		if (!term) return [...this.#products];
		const narrowing = this.#lastTerm !== '' && term.includes(this.#lastTerm);
		const candidates = narrowing ? this.#lastMatches : this.#texts.map((_, i) => i);
		const matches = candidates.filter((i) => this.#texts[i]?.includes(term));
		this.#lastTerm = term;
		this.#lastMatches = matches;
		return matches.flatMap((i) => this.#products[i] ?? []);
	}
}
