// What a line sells: one variant, or one presentation of the product.
import type { Producto, Variante } from '$lib/core/api';
import { productId } from '$lib/inventory/product-record';
import { lineKey, type ParsedLineKey } from './line-key';
import { defaultPresentation, salePresentations } from './presentations';
import type { CartChoices, PricingConfig, SalePresentation } from './types';
import {
	activeVariants,
	dimensionNames,
	dimensionsComplete,
	selectedVariant,
	variantName
} from './variants';

export type LineOption =
	{ kind: 'var'; variant: Variante } | { kind: 'pres'; presentation: SalePresentation };

/** The variant or presentation a key names, when the product still has it. */
export function optionOfKey(p: Producto, parsed: ParsedLineKey): LineOption | null {
	if (parsed.kind === 'var') {
		const variant = activeVariants(p).find((v) => v.id === parsed.optionId);
		return variant ? { kind: 'var', variant } : null;
	}
	const presentation = salePresentations(p).find((pres) => pres.id === parsed.optionId);
	return presentation ? { kind: 'pres', presentation } : null;
}

/**
 * The product's current line and its option: the selected variant (for a dimensional product
 * only once every dimension has a value), else the default presentation. Null: no line yet.
 */
export function currentLine(
	p: Producto,
	choices: CartChoices,
	config: Pick<PricingConfig, 'bultoDefault'>
): { key: string; option: LineOption } | null {
	const id = productId(p);
	if (activeVariants(p).length) {
		const variant = selectedVariant(p, choices);
		if (!variant) return null;
		if (dimensionNames(p).length && !dimensionsComplete(p, choices)) return null;
		return { key: lineKey(id, 'var', variant.id), option: { kind: 'var', variant } };
	}
	const presentation = defaultPresentation(p, choices, config);
	return { key: lineKey(id, 'pres', presentation.id), option: { kind: 'pres', presentation } };
}

/** The product's current line key, or null while its options are incomplete. */
export const productLineKey = (
	p: Producto,
	choices: CartChoices,
	config: Pick<PricingConfig, 'bultoDefault'>
): string | null => currentLine(p, choices, config)?.key ?? null;

export const optionName = (option: LineOption): string =>
	option.kind === 'var' ? variantName(option.variant) : option.presentation.nombre;

export const optionId = (option: LineOption): string =>
	option.kind === 'var' ? option.variant.id : option.presentation.id;
