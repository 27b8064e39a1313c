// The unit price of a line: tier, volume price and customer discount.
import type { PrecioAdicional, PrecioVolumen, Producto } from '$lib/core/api';
import { roundToCents } from '$lib/core/money';
import { priceSides, productId } from '$lib/inventory/product-record';
import { centsDifference, percentPrice } from './cart-money';
import { customerDiscountFor } from './customer-discount';
import type { LineOption } from './line-option';
import type { CustomerDiscount } from './types';

export const BASE_TIER = 'base';
const VOLUME_FALLBACK_LABEL = 'Vol.';

interface LinePrice {
	tier: string;
	basePrice: number;
	listPrice: number;
	volumePrice: number | null;
	volumeLabel: string | null;
	originalPrice: number;
	customerDiscount: CustomerDiscount | null;
	unitPrice: number;
	discountApplied: number;
}

/** Prices are amounts: read to the cent, never below 0. */
const price = (value: number | null | undefined): number =>
	typeof value === 'number' && Number.isFinite(value) ? Math.max(0, roundToCents(value)) : 0;

/** The entry with the largest minimum reached by the quantity (the first among equals). */
function volumeTier(tiers: readonly PrecioVolumen[], quantity: number): PrecioVolumen | null {
	let best: PrecioVolumen | null = null;
	for (const tier of tiers) {
		const min = tier.cantidad_minima;
		if (typeof min !== 'number' || !(min <= quantity)) continue;
		if (!best || min > best.cantidad_minima) best = tier;
	}
	return best;
}

/** The volume price after the customer's entry; a fixed price below 0 counts as 0. */
function discounted(volume: number, entry: CustomerDiscount | null): number {
	if (!entry || !Number.isFinite(entry.valor)) return volume;
	return entry.tipo === 'precio_fijo'
		? Math.min(price(entry.valor), volume)
		: percentPrice(volume, entry.valor);
}

export function priceLine(
	p: Producto,
	option: LineOption,
	quantity: number,
	tierChoice: string | undefined,
	discounts: readonly CustomerDiscount[]
): LinePrice {
	const tierEntry: PrecioAdicional | undefined =
		tierChoice && tierChoice !== BASE_TIER
			? p.precios_adicionales?.find((t) => t.id === tierChoice)
			: undefined;
	const tier = tierEntry ? tierEntry.id : BASE_TIER;
	const basePrice =
		option.kind === 'var'
			? price(option.variant.precio_usd ?? priceSides(p).usd)
			: price(option.presentation.precio_usd);
	const listPrice = tierEntry ? price(tierEntry.precio_usd) : basePrice;

	if (option.kind === 'var' || tierEntry) {
		return {
			tier,
			basePrice,
			listPrice,
			volumePrice: null,
			volumeLabel: null,
			originalPrice: listPrice,
			customerDiscount: null,
			unitPrice: listPrice,
			discountApplied: 0
		};
	}
	const pres = option.presentation;
	const reached = volumeTier(pres.precios_volumen, quantity);
	const volume = reached ? price(reached.precio_usd) : basePrice;
	const shownVolume = reached && volume < listPrice ? reached : null;
	const customerDiscount = customerDiscountFor(discounts, productId(p), pres.id);
	const unitPrice = discounted(volume, customerDiscount);
	return {
		tier,
		basePrice,
		listPrice,
		volumePrice: shownVolume ? volume : null,
		volumeLabel: shownVolume ? shownVolume.etiqueta?.trim() || VOLUME_FALLBACK_LABEL : null,
		originalPrice: volume,
		customerDiscount,
		unitPrice,
		discountApplied: Math.max(0, centsDifference(volume, unitPrice))
	};
}
