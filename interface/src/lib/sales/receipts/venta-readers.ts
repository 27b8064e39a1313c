// What receipts read from an answered sale; the sale screen, the history and the Bluetooth
// receipt all read it the same way.
import { toBs } from '$lib/core/money';
import type { Venta, VentaItem } from '$lib/core/api';

const DEFAULT_ITEM_NAME = 'Producto';

/** Where a ticket is printed from: the sale screen prefers the name at sale time. */
export type TicketSource = 'venta' | 'historial';

/** A finite number, else undefined. */
export const amount = (value: unknown): number | undefined =>
	typeof value === 'number' && Number.isFinite(value) ? value : undefined;

const member = (record: unknown, name: string): unknown =>
	record !== null && typeof record === 'object'
		? (record as Record<string, unknown>)[name]
		: undefined;

export function itemName(line: VentaItem, source: TicketSource): string {
	const names = source === 'venta' ? [line.nombre_snapshot, line.nombre] : [line.nombre];
	return names.map((name) => name?.trim()).find(Boolean) ?? DEFAULT_ITEM_NAME;
}

export const itemQuantity = (line: VentaItem): number =>
	amount(line.cantidad_presentaciones) ?? amount(line.cantidad) ?? 0;

export const totalUsd = (venta: Venta): number => amount(venta.total?.usd) ?? 0;

export const rateOf = (venta: Venta): number => amount(venta.tasa_cambio?.valor) ?? 0;

/** The tax breakdown the service keeps in `fiscal`; the subtotal falls back to the total. */
export function fiscalAmounts(venta: Venta) {
	const fiscal = venta.fiscal;
	const usdOf = (name: string) => amount(member(member(fiscal, name), 'usd'));
	return {
		subtotal_usd: usdOf('subtotal') ?? totalUsd(venta),
		base_imponible_usd: usdOf('base_imponible') ?? 0,
		exento_usd: usdOf('exento') ?? 0,
		iva_usd: usdOf('iva') ?? 0,
		descuento_usd: usdOf('descuento') ?? 0
	};
}

/** The bolívars actually charged: the adjusted total, else the sale's own, else total × rate. */
export function chargedBs(venta: Venta): number | null {
	return (
		amount(venta.total_bs_ajustado) ??
		amount(venta.total?.bs) ??
		toBs(totalUsd(venta), rateOf(venta))
	);
}

/** Credit and installment sales: part of the total is still owed. */
export const isOnCredit = (venta: Venta): boolean =>
	venta.estado === 'pendiente' || venta.estado === 'en_cuotas';

/** What is still owed on a credit or installment sale; undefined for a paid one. */
export function pendingUsd(venta: Venta): number | undefined {
	if (!isOnCredit(venta)) return undefined;
	return (
		amount(venta.plan_pago?.monto_pendiente_usd) ??
		amount(venta.pago_pendiente?.monto_pendiente?.usd) ??
		totalUsd(venta)
	);
}
