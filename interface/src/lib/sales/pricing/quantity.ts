// Changing a line's quantity by steps or by typing, within what may be sold.
import type { Producto } from '$lib/core/api';
import { parseTypedAmount, roundTo } from '$lib/core/money';
import { fromScaled, toScaled } from '$lib/core/money/decimal';
import { quantityText } from '$lib/inventory/stock-cell';
import { parseLineKey } from './line-key';
import { currentLine, optionName, optionOfKey, type LineOption } from './line-option';
import { quantityLimit } from './stock';
import type { CartChoices, PricingConfig } from './types';
import { stepSize } from './weight';

export const CHOOSE_OPTIONS_FIRST =
	'Por favor selecciona las opciones (talla/color/presentación) primero';
const maxStockWarning = (name: string, limit: number): string =>
	`Stock máximo disponible para ${name}: ${quantityText(limit)}`;

const QUANTITY_DECIMALS = 3;

interface Target {
	key: string;
	product: Producto;
	option: LineOption;
}

/** A line key as it is, or a product id turned into its current line key. */
function target(
	products: ReadonlyMap<string, Producto>,
	choices: CartChoices,
	keyOrProductId: string,
	config: PricingConfig
): Target | 'no-line' | null {
	const parsed = parseLineKey(keyOrProductId);
	const product = products.get(parsed ? parsed.productId : keyOrProductId);
	if (!product) return null;
	if (parsed) {
		const option = optionOfKey(product, parsed);
		return option ? { key: keyOrProductId, product, option } : null;
	}
	const line = currentLine(product, choices, config);
	return line ? { product, ...line } : 'no-line';
}

const clamp = (value: number, limit: number | null) =>
	Math.max(0, limit === null ? value : Math.min(value, limit));

/** The quantities with the key set; 0 removes the line. */
function withQuantity(quantities: Record<string, number>, key: string, value: number) {
	const next = { ...quantities };
	if (value > 0) next[key] = value;
	else delete next[key];
	return next;
}

/** Adds steps × the step size to the line, within 0 and its limit; warns when already at it. */
export function stepQuantity(
	products: ReadonlyMap<string, Producto>,
	choices: CartChoices,
	keyOrProductId: string,
	steps: number,
	config: PricingConfig
): { quantities: Record<string, number>; warning: string | null } {
	const found = target(products, choices, keyOrProductId, config);
	if (found === 'no-line') return { quantities: choices.quantities, warning: CHOOSE_OPTIONS_FIRST };
	if (!found) return { quantities: choices.quantities, warning: null };
	const { key, product, option } = found;
	const current = choices.quantities[key] ?? 0;
	const limit = quantityLimit(product, option, config.noInventory);
	if (product.sold_by_weight) {
		const moved =
			toScaled(current, QUANTITY_DECIMALS) +
			toScaled(steps, 0) * toScaled(stepSize(product), QUANTITY_DECIMALS);
		const next = clamp(fromScaled(moved, QUANTITY_DECIMALS), limit);
		return { quantities: withQuantity(choices.quantities, key, next), warning: null };
	}
	const atLimit = limit !== null && steps > 0 && current >= limit;
	return {
		quantities: withQuantity(choices.quantities, key, clamp(current + steps, limit)),
		warning: atLimit ? maxStockWarning(optionName(option), limit) : null
	};
}

/** A typed quantity: whole units, or a measure to 3 decimals; what is no number counts as 0. */
export function setQuantity(
	products: ReadonlyMap<string, Producto>,
	choices: CartChoices,
	productId: string,
	typed: string | number,
	config: PricingConfig
): Record<string, number> {
	const found = target(products, choices, productId, config);
	if (!found || found === 'no-line') return choices.quantities;
	const read = typeof typed === 'number' ? typed : (parseTypedAmount(typed) ?? 0);
	const value = Number.isFinite(read) ? read : 0;
	const quantity = found.product.sold_by_weight
		? roundTo(value, QUANTITY_DECIMALS)
		: Math.trunc(value);
	const limit = quantityLimit(found.product, found.option, config.noInventory);
	return withQuantity(choices.quantities, found.key, clamp(quantity, limit));
}
