// Everything one row of the sale table shows, from the product and the choices.
import type { Producto } from '$lib/core/api';
import { quantityText, weightUnit } from '$lib/inventory/stock-cell';
import { productId, priceSides } from '$lib/inventory/product-record';
import { roundToCents } from '$lib/core/money';
import { currentLine } from './line-option';
import { priceLine } from './line-pricing';
import { defaultPresentation, presentationLabel, salePresentations } from './presentations';
import {
	availabilityLabel,
	quantityLimit,
	stockControlled,
	stockState,
	type StockState
} from './stock';
import type { CartChoices, CustomerDiscount, PricingConfig, SalePresentation } from './types';
import {
	dimensionChoosers,
	selectedVariant,
	variantChoices,
	type DimensionChooser,
	type VariantChoice
} from './variants';
import { productVat, vatBadgeText } from './vat';
import { stepSize, weightUnitName } from './weight';

const CHOOSE_OPTIONS = 'Elige opciones';
const NO_INVENTORY_STOCK = '—';
const UNLIMITED = '∞';

export interface ProductRowView {
	productId: string;
	/** The offered presentations with their chooser text ("Caja x12"). */
	presentations: (SalePresentation & { label: string })[];
	/** The default presentation (the chosen one while it exists). */
	presentation: SalePresentation;
	/** One chooser per dimension; empty for a product without dimensions. */
	dimensions: DimensionChooser[];
	/** The single variant chooser of a product with variants and no dimensions; else empty. */
	variants: VariantChoice[];
	variantId: string | null;
	/** The line the row's controls act on; null while options are incomplete. */
	key: string | null;
	quantity: number;
	stockCell: string;
	stockState: StockState | null;
	/** The most that may be sold of the line; null when unlimited. */
	limit: number | null;
	stepSize: number;
	soldByWeight: boolean;
	/** The measure unit written after a weight row's field ("kg", "g"). */
	weightUnit: string;
	weightUnitName: string;
	/** The final unit price for the current quantity. */
	price: number;
	/** The volume price reached by the current quantity, with the list price and its label. */
	volume: { price: number; listPrice: number; label: string } | null;
	/** The presentation has volume prices (the mark "Tiene precios por volumen disponibles"). */
	hasVolumePrices: boolean;
	vatBadge: string | null;
	canDecrease: boolean;
	canIncrease: boolean;
	quantityEditable: boolean;
}

/** "—" without inventory, the availability label, "Elige opciones", else the limit or "∞". */
function stockCellText(
	p: Producto,
	hasLine: boolean,
	limit: number | null,
	noInventory: boolean
): string {
	if (noInventory) return NO_INVENTORY_STOCK;
	const label = availabilityLabel(p);
	if (label) return label;
	if (!hasLine) return CHOOSE_OPTIONS;
	return limit === null ? UNLIMITED : quantityText(limit);
}

export function rowView(
	p: Producto,
	choices: CartChoices,
	config: PricingConfig,
	discounts: readonly CustomerDiscount[]
): ProductRowView {
	const line = currentLine(p, choices, config);
	const presentation = defaultPresentation(p, choices, config);
	const controlled = stockControlled(p, config.noInventory);
	const quantity = line ? (choices.quantities[line.key] ?? 0) : 0;
	const limit = line ? quantityLimit(p, line.option, config.noInventory) : null;
	const priced = line
		? priceLine(p, line.option, quantity, choices.tiers[line.key], discounts)
		: null;
	const { tipoFiscal, alicuota } = productVat(p, config);
	const blocked = !line || (controlled && limit === 0);

	return {
		productId: productId(p),
		presentations: salePresentations(p).map((pres) => ({
			...pres,
			label: presentationLabel(pres)
		})),
		presentation,
		dimensions: dimensionChoosers(p, choices),
		variants: variantChoices(p),
		variantId: selectedVariant(p, choices)?.id ?? null,
		key: line?.key ?? null,
		quantity,
		stockCell: stockCellText(p, line !== null, limit, config.noInventory),
		stockState: line ? stockState(p, line.option, config.noInventory) : null,
		limit,
		stepSize: stepSize(p),
		soldByWeight: p.sold_by_weight === true,
		weightUnit: weightUnit(p),
		weightUnitName: weightUnitName(p.weight_unit),
		price: priced ? priced.unitPrice : roundToCents(priceSides(p).usd ?? 0),
		volume:
			priced && priced.volumePrice !== null
				? {
						price: priced.volumePrice,
						listPrice: priced.listPrice,
						label: priced.volumeLabel ?? ''
					}
				: null,
		hasVolumePrices: line?.option.kind === 'pres' && presentation.precios_volumen.length > 0,
		vatBadge: tipoFiscal === 'gravado' ? vatBadgeText(alicuota) : null,
		canDecrease: !blocked && !(controlled && quantity <= 0),
		canIncrease: !blocked && !(limit !== null && quantity >= limit),
		quantityEditable: !blocked
	};
}
