// How much of a line may be sold, and what the table's stock cell says.
import type { AvailabilityMode, Producto } from '$lib/core/api';
import { toScaled } from '$lib/core/money/decimal';
import { stockLevel, type StockLevel } from '$lib/inventory/stock-cell';
import type { LineOption } from './line-option';

/** Modes that sell without counting stock, with their labels. */
const STOCK_FREE_LABELS: Partial<Record<AvailabilityMode, string>> = {
	on_demand: 'A pedido',
	service: 'Servicio',
	unlimited: 'Ilimitado',
	quote: 'Cotización'
};

const QUANTITY_DECIMALS = 3;

export const availabilityLabel = (p: Producto): string | null =>
	(p.availability_mode && STOCK_FREE_LABELS[p.availability_mode]) || null;

export const stockControlled = (p: Producto, noInventory: boolean): boolean =>
	!noInventory && availabilityLabel(p) === null;

const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/** A variant's stock (0 when missing), a pack's own count, else the product's (null when missing). */
function optionStock(p: Producto, option: LineOption): number | null {
	if (option.kind === 'var') return finite(option.variant.stock) ?? 0;
	return option.presentation.stock_propio ?? finite(p.stock);
}

/** ⌊stock ÷ factor⌋ on exact decimals, never below 0. */
function wholePacks(stock: number, factor: number): number {
	const packs = toScaled(stock, QUANTITY_DECIMALS) / toScaled(factor, QUANTITY_DECIMALS);
	return packs > 0n ? Number(packs) : 0;
}

/**
 * The most of the line that may be sold, in units of its option; null when unlimited.
 * Weight: the stock itself. A pack with its own count: that count of sealed packs. Another
 * pack: the whole packs the product's stock fills.
 */
export function quantityLimit(
	p: Producto,
	option: LineOption,
	noInventory: boolean
): number | null {
	if (!stockControlled(p, noInventory)) return null;
	const stock = optionStock(p, option);
	if (stock === null) return null;
	if (p.sold_by_weight) return Math.max(0, stock);
	const packOfUnits = option.kind === 'pres' && option.presentation.stock_propio === undefined;
	return wholePacks(stock, packOfUnits ? Math.max(1, option.presentation.factor) : 1);
}

export type StockState = StockLevel;

/** The mark of a stock-controlled option: by its stock, not by the limit. */
export function stockState(
	p: Producto,
	option: LineOption,
	noInventory: boolean
): StockState | null {
	if (!stockControlled(p, noInventory)) return null;
	const stock = optionStock(p, option);
	return stock === null ? null : stockLevel(stock);
}
