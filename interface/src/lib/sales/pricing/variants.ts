import type { Producto, Variante } from '$lib/core/api';
import { productId } from '$lib/inventory/product-record';
import type { CartChoices } from './types';

export interface DimensionChooser {
	name: string;
	/** The empty option: "{dimension}...". */
	placeholder: string;
	values: string[];
	/** The chosen value, "" when none. */
	chosen: string;
}

export interface VariantChoice {
	id: string;
	label: string;
}

const VARIANT_FALLBACK_NAME = 'Variante';

export const activeVariants = (p: Producto): Variante[] =>
	(p.variantes ?? []).filter((v) => v.activa !== false);

/** The dimension names of a product with active variants; empty for any other product. */
export function dimensionNames(p: Producto): string[] {
	if (!activeVariants(p).length || !Array.isArray(p.variante_dimensiones)) return [];
	return p.variante_dimensiones.filter((d) => typeof d === 'string' && d.trim() !== '');
}

const chosenValues = (p: Producto, choices: Pick<CartChoices, 'dimensions'>) =>
	choices.dimensions[productId(p)] ?? {};

export const variantName = (v: Pick<Variante, 'nombre'>): string =>
	v.nombre?.trim() || VARIANT_FALLBACK_NAME;

/** A dimensional product: the chosen variant or none; any other: the chosen, else the first. */
export function selectedVariant(
	p: Producto,
	choices: Pick<CartChoices, 'variants' | 'dimensions'>
): Variante | null {
	const variants = activeVariants(p);
	const chosen = variants.find((v) => v.id === choices.variants[productId(p)]);
	if (dimensionNames(p).length) return chosen ?? null;
	return chosen ?? variants[0] ?? null;
}

/** Every dimension of the product has a value. */
export function dimensionsComplete(p: Producto, choices: Pick<CartChoices, 'dimensions'>): boolean {
	const chosen = chosenValues(p, choices);
	return dimensionNames(p).every((d) => Boolean(chosen[d]));
}

/** One chooser per dimension, offering the values left by the choices of the earlier ones. */
export function dimensionChoosers(
	p: Producto,
	choices: Pick<CartChoices, 'dimensions'>
): DimensionChooser[] {
	const names = dimensionNames(p);
	const chosen = chosenValues(p, choices);
	const variants = activeVariants(p);
	return names.map((name, i) => {
		const earlier = names.slice(0, i).filter((d) => chosen[d]);
		const values = new Set<string>();
		for (const v of variants) {
			const value = v.atributos?.[name];
			if (value && earlier.every((d) => v.atributos?.[d] === chosen[d])) values.add(value);
		}
		return { name, placeholder: `${name}...`, values: [...values], chosen: chosen[name] ?? '' };
	});
}

/** The single chooser of a product with active variants and no dimensions. */
export function variantChoices(p: Producto): VariantChoice[] {
	if (dimensionNames(p).length) return [];
	return activeVariants(p).map((v) => ({
		id: v.id,
		label: (v.stock ?? 0) <= 0 ? `${variantName(v)} · Sin stock` : variantName(v)
	}));
}

/** Stores the value and picks the variant matching every dimension, or none. */
export function chooseDimension(
	p: Producto,
	choices: CartChoices,
	dimension: string,
	value: string
): CartChoices {
	const names = dimensionNames(p);
	if (!names.length) return choices;
	const id = productId(p);
	const chosen = { ...chosenValues(p, choices) };
	if (value) chosen[dimension] = value;
	else delete chosen[dimension];
	const match = activeVariants(p).find((v) =>
		names.every((d) => chosen[d] !== undefined && v.atributos?.[d] === chosen[d])
	);
	const variants = { ...choices.variants };
	if (match) variants[id] = match.id;
	else delete variants[id];
	return { ...choices, dimensions: { ...choices.dimensions, [id]: chosen }, variants };
}
