// The manual re-pricing preview: each product's bolívar price now and at the chosen rate.
import type { Producto } from '$lib/core/api';
import { toBs } from '$lib/core/money';
import { priceSides, productId } from '../product-record';

export interface PreviewRow {
	key: string;
	nombre: string;
	/** A presentation, shown indented under its product. */
	presentacion: boolean;
	usd: number | null;
	bsActual: number | null;
	bsNuevo: number | null;
}

const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/** One row per product and, under it, one per presentation whose factor is not 1. */
export function previewRows(products: readonly Producto[], rate: number): PreviewRow[] {
	return products.flatMap((product, index) => {
		const id = productId(product) || `#${index}`;
		const price = priceSides(product);
		const packs = (product.presentaciones ?? []).filter((p) => p.factor !== 1);
		return [
			{
				key: id,
				nombre: product.nombre,
				presentacion: false,
				usd: price.usd,
				bsActual: price.bs,
				bsNuevo: price.usd === null ? null : toBs(price.usd, rate)
			},
			...packs.map((pack, n) => {
				const usd = finite(pack.precio_usd);
				return {
					key: `${id}/${n}`,
					nombre: pack.nombre,
					presentacion: true,
					usd,
					bsActual: finite(pack.precio_bs),
					bsNuevo: usd === null ? null : toBs(usd, rate)
				};
			})
		];
	});
}
