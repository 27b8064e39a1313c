// The Bluetooth receipt of an answered sale.
import type { Venta } from '$lib/core/api';
import { sumCents } from '$lib/sales/pricing/cart-money';
import type { ReceiptPayment, SaleReceiptData } from './receipt-types';
import { DEFAULT_SALE_FOOTER } from './sale-receipt';
import {
	amount,
	chargedBs,
	fiscalAmounts,
	isOnCredit,
	itemName,
	itemQuantity,
	pendingUsd,
	rateOf,
	totalUsd
} from './venta-readers';

const DEFAULT_BUSINESS = 'Mi Negocio';
// Stored where a method would be, but no money was handed over for them.
const NOT_A_PAYMENT = new Set(['', 'mixto', 'pendiente', 'en_cuotas']);

const positive = (value: unknown): number =>
	typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;

/** What one method received: the amount handed over when known, so the change shows. */
function singlePayment(venta: Venta): ReceiptPayment {
	const total = totalUsd(venta);
	const recibido = positive(venta.monto_recibido_usd);
	const monto = recibido > total ? recibido : sumCents([total, positive(venta.vuelto_usd)]);
	const referencia =
		venta.metodo_pago === 'cashea' ? venta.referencia_cashea : venta.referencia_pago;
	return { metodo: venta.metodo_pago, monto_usd: monto, ...(referencia ? { referencia } : {}) };
}

function paymentsOf(venta: Venta): ReceiptPayment[] {
	if (isOnCredit(venta)) return [];
	if (venta.pagos?.length) {
		return venta.pagos.map(({ metodo, monto_usd, referencia }) => ({
			metodo,
			monto_usd,
			...(referencia ? { referencia } : {})
		}));
	}
	if (venta.pagos_mixto?.length) {
		return venta.pagos_mixto.map(({ metodo, monto_usd }) => ({ metodo, monto_usd }));
	}
	return NOT_A_PAYMENT.has(venta.metodo_pago ?? '') ? [] : [singlePayment(venta)];
}

export function saleReceiptData(
	venta: Venta,
	negocioNombre: string | undefined,
	pie: string | undefined
): SaleReceiptData {
	const pending = pendingUsd(venta);
	return {
		numero_venta: venta.numero_venta ?? null,
		fecha_venta: venta.fecha,
		cajero: venta.usuario_creador?.full_name?.trim() || undefined,
		cliente_nombre: venta.cliente?.nombre?.trim() || undefined,
		tipo_cobro: isOnCredit(venta) ? 'credito' : 'de_contado',
		items: (venta.items ?? []).map((line) => ({
			nombre: itemName(line, 'venta'),
			cantidad: itemQuantity(line),
			precio_usd: amount(line.precio_unitario) ?? 0
		})),
		...fiscalAmounts(venta),
		total_usd: totalUsd(venta),
		total_bs: chargedBs(venta),
		tasa_bs: rateOf(venta),
		pagos: paymentsOf(venta),
		...(pending === undefined ? {} : { monto_pendiente_usd: pending }),
		negocio_nombre: negocioNombre?.trim() || DEFAULT_BUSINESS,
		ticket_pie: pie?.trim() || DEFAULT_SALE_FOOTER
	};
}
