// Pricing of the point of sale: pure rules from products and choices to rows, lines and totals.
export type {
	CartChoices,
	CartLine,
	CartTotals,
	CustomerDiscount,
	PricingConfig,
	SalePresentation
} from './types';
export { lineKey, parseLineKey, type LineKind, type ParsedLineKey } from './line-key';
export { defaultPresentation, presentationLabel, salePresentations } from './presentations';
export { chooseDimension, type DimensionChooser, type VariantChoice } from './variants';
export { productLineKey } from './line-option';
export { availableProducts, isSellable } from './available';
export type { StockState } from './stock';
export { rowView, type ProductRowView } from './row-view';
export { setQuantity, stepQuantity } from './quantity';
export { cartLines, cartTotals } from './cart';
export { customerDiscountFor } from './customer-discount';
export { BASE_TIER } from './line-pricing';
export {
	BREAKDOWN_TITLE,
	VOLUME_DISCOUNT_WARNING,
	priceBadge,
	priceBreakdown
} from './price-texts';
export { vatBadgeText } from './vat';
export { adjustable, adjustmentDifference, checkBsAdjustment } from './bs-adjustment';
export { parseSaleAmount } from './sale-amount';
export { weightUnitName } from './weight';
