// The shapes the point of sale prices with; wire records stay as the service sends them.
import type { DescuentoCliente, PrecioAdicional, PrecioVolumen, TipoFiscal } from '$lib/core/api';

/** The sales settings the cart obeys. */
export interface PricingConfig {
	noInventory: boolean;
	bultoDefault: boolean;
	ivaDefaultPct: number;
	allowBsRounding: boolean;
}

/** A product's presentation as the sale reads it: trimmed, with the product's prices by default. */
export interface SalePresentation {
	id: string;
	nombre: string;
	factor: number;
	precio_usd: number;
	precio_bs: number;
	barcode: string;
	/** Present only when the pack keeps its own count of sealed packs. */
	stock_propio?: number;
	precios_volumen: PrecioVolumen[];
}

/** One discount entry of the current customer; `producto_id` "all" is store-wide. */
export type CustomerDiscount = DescuentoCliente;

/** What the person chose on the screen; every derived value is computed from this. */
export interface CartChoices {
	/** line key → quantity */
	quantities: Record<string, number>;
	/** product id → presentation id */
	presentations: Record<string, string>;
	/** product id → variant id */
	variants: Record<string, string>;
	/** product id → dimension → value */
	dimensions: Record<string, Record<string, string>>;
	/** line key → "base" or the id of one of the product's `precios_adicionales` */
	tiers: Record<string, string>;
	/** line key → the bolívar amount as typed */
	bsAdjustments: Record<string, string>;
}

export interface CartLine {
	key: string;
	productId: string;
	nombre: string;
	quantity: number;
	/** For a variant line: the variant's id and name ("Variante" when it has none). */
	presentationId: string;
	presentationName: string;
	factor: number;
	variantId: string | null;
	variantName: string | null;
	/** Final unit price in dollars. */
	unitPrice: number;
	/** quantity × unit price, to the cent. */
	subtotal: number;
	tipoFiscal: TipoFiscal;
	alicuota: number;
	base: number;
	iva: number;
	/** The price before the customer discount. */
	originalPrice: number;
	discountApplied: number;
	listPrice: number;
	/** The volume price, only when it is below the list price. */
	volumePrice: number | null;
	volumeLabel: string | null;
	customerDiscount: CustomerDiscount | null;
	soldByWeight: boolean;
	weightUnit: string;
	tier: string;
	additionalPrices: PrecioAdicional[];
	/** The line's price before any tier. */
	basePrice: number;
	/** subtotal × rate, to the cent; 0 without a rate. */
	computedBs: number;
	/** The typed bolívar amount, to the cent, when the line is adjusted. */
	adjustedBs: number | null;
}

export interface CartTotals {
	totalUsd: number;
	/** The taxable base of the taxed lines. */
	baseTotal: number;
	/** What the exempt lines add up to; base + VAT + exempt = total. */
	exemptTotal: number;
	ivaTotal: number;
	totalBs: number;
	anyAdjusted: boolean;
	/** The rows "Base imponible" and "IVA" show. */
	showFiscal: boolean;
}
