import type { Presentacion, Producto } from '$lib/core/api';
import { priceSides, productId } from '$lib/inventory/product-record';
import type { CartChoices, PricingConfig, SalePresentation } from './types';

const BASE_PRESENTATION_ID = 'unidad';

const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;
const trimmed = (value: unknown): string =>
	typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';

/** The product's own prices, 0 where the record has none. */
function productPrices(p: Producto): { usd: number; bs: number } {
	const { usd, bs } = priceSides(p);
	return { usd: usd ?? 0, bs: bs ?? 0 };
}

/** Whether a raw presentation is offered: it has an id and a name, a factor above 0 and is active. */
export function isOffered(raw: Presentacion): boolean {
	const factor = Number(raw.factor ?? 1);
	return (
		raw.activa !== false &&
		trimmed(raw.id) !== '' &&
		trimmed(raw.nombre) !== '' &&
		Number.isFinite(factor) &&
		factor > 0
	);
}

/** A pack's own count of sealed packs; null when it keeps none. */
export function ownStockOf(raw: Pick<Presentacion, 'stock_propio'>): number | null {
	if (raw.stock_propio === undefined || raw.stock_propio === null) return null;
	const stock = Number(raw.stock_propio);
	return Number.isFinite(stock) ? stock : null;
}

/** The offered presentations; a product without any sells its base unit. */
export function salePresentations(p: Producto): SalePresentation[] {
	const prices = productPrices(p);
	const offered = (p.presentaciones ?? []).filter(isOffered).map((raw) => {
		const stock = ownStockOf(raw);
		return {
			id: trimmed(raw.id),
			nombre: trimmed(raw.nombre),
			factor: Number(raw.factor ?? 1),
			precio_usd: finite(raw.precio_usd) ?? prices.usd,
			precio_bs: finite(raw.precio_bs) ?? prices.bs,
			barcode: trimmed(raw.barcode),
			...(stock === null ? {} : { stock_propio: stock }),
			precios_volumen: Array.isArray(raw.precios_volumen) ? raw.precios_volumen : []
		};
	});
	if (offered.length) return offered;
	return [
		{
			id: BASE_PRESENTATION_ID,
			nombre: trimmed(p.unidad_base) || 'Unidad',
			factor: 1,
			precio_usd: prices.usd,
			precio_bs: prices.bs,
			barcode: '',
			precios_volumen: []
		}
	];
}

/**
 * The person's choice while it exists; else, with the bulk setting and several, the largest
 * pack when above 1; else the first of factor 1; else the first.
 */
export function defaultPresentation(
	p: Producto,
	choices: Pick<CartChoices, 'presentations'>,
	config: Pick<PricingConfig, 'bultoDefault'>
): SalePresentation {
	const all = salePresentations(p);
	const first = all[0] as SalePresentation;
	const chosen = all.find((pres) => pres.id === choices.presentations[productId(p)]);
	if (chosen) return chosen;
	if (config.bultoDefault && all.length > 1) {
		const largest = all.reduce((best, pres) => (pres.factor > best.factor ? pres : best), first);
		if (largest.factor > 1) return largest;
	}
	return all.find((pres) => pres.factor === 1) ?? first;
}

/** "{nombre} x{factor}", or the name alone when it already says so. */
export function presentationLabel(pres: Pick<SalePresentation, 'nombre' | 'factor'>): string {
	const suffix = `x${pres.factor}`;
	return pres.nombre.toLowerCase().includes(suffix.toLowerCase())
		? pres.nombre
		: `${pres.nombre} ${suffix}`;
}
