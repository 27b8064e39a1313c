// Which variant, pack or product of the point of sale a scanned code names.
import type { CustomColumn, Producto, Variante } from '$lib/core/api';
import { productId } from '$lib/inventory/product-record';
import { isSellable } from '../pricing';
import { salePresentations } from '../pricing/presentations';
import type { LineOption } from '../pricing/line-option';
import { quantityLimit, stockControlled } from '../pricing/stock';
import type { SalePresentation } from '../pricing/types';
import { activeVariants, dimensionNames, variantName } from '../pricing/variants';
import { normalizedCode, scannedCode } from './scanned-code';

export interface LookupCatalogue {
	/** The products the sale table offers (sale warehouse, sellable), in table order. */
	available: readonly Producto[];
	/** Every product of the sale warehouse, sold out or not. */
	warehouse: readonly Producto[];
	/** The organization's own columns; those of type `barcode` hold codes. */
	customColumns: readonly CustomColumn[];
	noInventory: boolean;
}

/** One unit of what the code names goes into the cart, or the message says why not. */
export type CodeMatch =
	| {
			kind: 'variant';
			productId: string;
			variantId: string;
			/** For a product chosen by dimensions: the variant's values of them. */
			dimensions: Record<string, string> | null;
			message: string;
	  }
	| { kind: 'presentation'; productId: string; presentationId: string; message: string }
	| { kind: 'product'; productId: string; message: string }
	| { kind: 'refused'; level: 'warning' | 'error'; message: string };

const sameCode = (value: unknown, code: string): boolean =>
	typeof value === 'string' && value.trim() !== '' && normalizedCode(value) === code;

function variantWithCode(p: Producto, code: string): Variante | undefined {
	return activeVariants(p).find((v) => sameCode(v.barcode, code));
}

function presentationWithCode(p: Producto, code: string): SalePresentation | undefined {
	return salePresentations(p).find((pres) => sameCode(pres.barcode, code));
}

/** The product's own codes: its id as written, its barcode columns, its characteristics. */
function productHasCode(
	p: Producto,
	raw: string,
	code: string,
	columns: readonly CustomColumn[]
): boolean {
	if (productId(p) === raw) return true;
	if (columns.some((c) => c.type === 'barcode' && sameCode(p[c.name], code))) return true;
	return Object.values(p.caracteristicas ?? {}).some((value) => sameCode(value, code));
}

/** No unit of the option may be sold: stock-controlled, stock known and no whole unit left. */
function soldOut(p: Producto, option: LineOption, noInventory: boolean): boolean {
	const limit = quantityLimit(p, option, noInventory);
	return limit !== null && limit <= 0;
}

function variantMatch(p: Producto, v: Variante, noInventory: boolean): CodeMatch {
	const name = `${p.nombre} (${variantName(v)})`;
	if (soldOut(p, { kind: 'var', variant: v }, noInventory)) {
		return { kind: 'refused', level: 'warning', message: `Stock insuficiente para ${name}` };
	}
	const dimensions = dimensionNames(p);
	return {
		kind: 'variant',
		productId: productId(p),
		variantId: v.id,
		dimensions: dimensions.length
			? Object.fromEntries(dimensions.map((d) => [d, v.atributos?.[d] ?? '']))
			: null,
		message: `Variante encontrada: ${name}`
	};
}

function presentationMatch(p: Producto, pres: SalePresentation, noInventory: boolean): CodeMatch {
	if (soldOut(p, { kind: 'pres', presentation: pres }, noInventory)) {
		return {
			kind: 'refused',
			level: 'warning',
			message: `Stock insuficiente para ${p.nombre} en presentación ${pres.nombre}`
		};
	}
	return {
		kind: 'presentation',
		productId: productId(p),
		presentationId: pres.id,
		message: `Producto encontrado: ${p.nombre} (${pres.nombre} x${pres.factor})`
	};
}

/**
 * Looks a scanned code up among the products on sale: variant codes first, then pack codes,
 * then the products' own codes. A product page address stands for its product id.
 */
export function lookupCode(scanned: string, catalogue: LookupCatalogue): CodeMatch {
	const raw = scannedCode(scanned);
	const code = normalizedCode(raw);
	const { available, noInventory } = catalogue;
	if (!code) return { kind: 'refused', level: 'error', message: `Código no encontrado: ${raw}` };

	for (const p of available) {
		const variant = variantWithCode(p, code);
		if (variant) return variantMatch(p, variant, noInventory);
	}
	for (const p of available) {
		const pres = presentationWithCode(p, code);
		if (pres) return presentationMatch(p, pres, noInventory);
	}
	const product = available.find((p) => productHasCode(p, raw, code, catalogue.customColumns));
	if (product) {
		return {
			kind: 'product',
			productId: productId(product),
			message: `Producto encontrado: ${product.nombre}`
		};
	}
	// A code of a product the table leaves out because it is sold out says so.
	const soldOutProduct = catalogue.warehouse.find(
		(p) =>
			stockControlled(p, noInventory) &&
			!isSellable(p, noInventory) &&
			(productHasCode(p, raw, code, catalogue.customColumns) ||
				variantWithCode(p, code) !== undefined ||
				presentationWithCode(p, code) !== undefined)
	);
	if (soldOutProduct) {
		return {
			kind: 'refused',
			level: 'warning',
			message: `Producto sin stock disponible: ${soldOutProduct.nombre}`
		};
	}
	return { kind: 'refused', level: 'error', message: `Código no encontrado: ${raw}` };
}
