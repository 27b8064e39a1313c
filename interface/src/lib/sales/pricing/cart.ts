// The cart derived from the choices: its lines and totals in dollars and bolívares.
import type { Producto } from '$lib/core/api';
import { weightUnit } from '$lib/inventory/stock-cell';
import { adjustable, adjustedAmount } from './bs-adjustment';
import { bsAtRate, centsDifference, lineSubtotal, sumCents, vatInclusiveSplit } from './cart-money';
import { parseLineKey } from './line-key';
import { optionId, optionName, optionOfKey } from './line-option';
import { priceLine } from './line-pricing';
import type { CartChoices, CartLine, CartTotals, CustomerDiscount, PricingConfig } from './types';
import { productVat } from './vat';

/**
 * A line for each key with a quantity above 0 whose product is among `products` and whose
 * variant or presentation still exists, in the order the keys were added.
 */
export function cartLines(
	products: ReadonlyMap<string, Producto>,
	choices: CartChoices,
	discounts: readonly CustomerDiscount[],
	config: PricingConfig,
	rate: number
): CartLine[] {
	const lines: CartLine[] = [];
	for (const [key, quantity] of Object.entries(choices.quantities)) {
		if (!(quantity > 0)) continue;
		const parsed = parseLineKey(key);
		const p = parsed && products.get(parsed.productId);
		const option = p && parsed ? optionOfKey(p, parsed) : null;
		if (!p || !parsed || !option) continue;

		const priced = priceLine(p, option, quantity, choices.tiers[key], discounts);
		const subtotal = lineSubtotal(quantity, priced.unitPrice);
		const { tipoFiscal, alicuota } = productVat(p, config);
		const { base, iva } = vatInclusiveSplit(subtotal, tipoFiscal === 'gravado' ? alicuota : 0);
		const computedBs = bsAtRate(subtotal, rate);
		const variant = option.kind === 'var' ? option.variant : null;
		lines.push({
			key,
			productId: parsed.productId,
			nombre: p.nombre,
			quantity,
			presentationId: optionId(option),
			presentationName: optionName(option),
			factor: option.kind === 'pres' ? option.presentation.factor : 1,
			variantId: variant?.id ?? null,
			variantName: variant ? optionName(option) : null,
			...priced,
			subtotal,
			tipoFiscal,
			alicuota,
			base,
			iva,
			soldByWeight: p.sold_by_weight === true,
			weightUnit: weightUnit(p),
			additionalPrices: p.precios_adicionales ?? [],
			computedBs,
			adjustedBs: adjustable({ computedBs }, config)
				? adjustedAmount(choices.bsAdjustments[key], computedBs)
				: null
		});
	}
	return lines;
}

/** Sums of the lines' cents; bolívares from the dollar total, or line by line when adjustable. */
export function cartTotals(
	lines: readonly CartLine[],
	rate: number,
	config: Pick<PricingConfig, 'allowBsRounding'>
): CartTotals {
	const totalUsd = sumCents(lines.map((l) => l.subtotal));
	const anyAdjusted = config.allowBsRounding && lines.some((l) => l.adjustedBs !== null);
	const totalBs = config.allowBsRounding
		? sumCents(lines.map((l) => l.adjustedBs ?? bsAtRate(l.subtotal, rate)))
		: bsAtRate(totalUsd, rate);
	// The taxable base counts taxed lines only; exempt sales are their own figure on a receipt.
	const taxed = lines.filter((l) => l.tipoFiscal === 'gravado' && l.alicuota > 0);
	return {
		totalUsd,
		baseTotal: sumCents(taxed.map((l) => l.base)),
		exemptTotal: centsDifference(totalUsd, sumCents(taxed.map((l) => l.subtotal))),
		ivaTotal: sumCents(lines.map((l) => l.iva)),
		totalBs: rate > 0 ? totalBs : 0,
		anyAdjusted,
		showFiscal: lines.some((l) => l.iva > 0)
	};
}
