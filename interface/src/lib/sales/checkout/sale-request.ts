// The body of POST /ventas/, built from the cart and the checkout form; also what the offline
// queue keeps, so it must be complete on its own.
import type { ClienteDeVenta, VentaItemRequest, VentaRequest } from '$lib/core/api';
import { roundToCents } from '$lib/core/money';
import type { CustomerFields } from '../new-sale/sale-draft';
import { parseSaleAmount, type CartLine } from '../pricing';
import type { CheckoutCart, CheckoutForm } from './checkout-form';
import { planRequest } from './installments';
import { CASHEA, isCash, resolvedMethod, takesReference } from './method-rules';
import { mixedPagos } from './mixed-payment';
import { filledValues } from './sale-fields';

function item(line: CartLine, allowBs: boolean): VentaItemRequest {
	const item: VentaItemRequest = {
		producto_id: line.productId,
		nombre: line.nombre,
		cantidad: line.quantity,
		cantidad_presentaciones: line.quantity,
		presentacion_id: line.variantId ? null : line.presentationId,
		variante_id: line.variantId,
		precio_usd: line.unitPrice,
		precio_original: line.originalPrice,
		descuento_aplicado: line.discountApplied,
		precio_lista_base: line.listPrice
	};
	if (allowBs && line.adjustedBs !== null) item.bs_ajustado = line.adjustedBs;
	return item;
}

/** The customer's filled fields; undefined when none is. */
function clienteOf(c: CustomerFields, telefonoPrefijo: string): ClienteDeVenta | undefined {
	const numero = c.cedula.trim();
	const telefono = c.telefono.trim();
	const filled = Object.entries({
		cedula: numero ? `${c.prefijo}-${numero}` : '',
		nombre: c.nombre.trim(),
		telefono: telefono ? `${telefonoPrefijo}${telefono}` : '',
		email: c.email.trim()
	}).filter(([, value]) => value !== '');
	return filled.length ? Object.fromEntries(filled) : undefined;
}

export function saleRequest(f: CheckoutForm, cart: CheckoutCart, offlineId: string): VentaRequest {
	const allowBs = cart.config.allow_bs_rounding === true;
	const metodo = resolvedMethod(f.estadoVenta, f.pagoMixtoActivo, f.metodoPago);
	const body: VentaRequest = {
		total: { usd: cart.totals.totalUsd, bs: cart.totals.totalBs },
		items: cart.lines.map((line) => item(line, allowBs)),
		metodo_pago: metodo,
		estado_venta: f.estadoVenta,
		sin_cliente: f.sinCliente,
		tasa_seleccionada: cart.rateKey,
		offline_id: offlineId
	};
	if (cart.rate > 0) body.tasa_valor = cart.rate;
	if (cart.warehouseId) body.warehouse_id = cart.warehouseId;
	if (cart.cajaSessionId) body.caja_session_id = cart.cajaSessionId;
	const cliente = f.sinCliente ? undefined : clienteOf(f.customer, f.telefonoPrefijo);
	if (cliente) body.cliente = cliente;
	if (metodo === CASHEA && f.referenciaCashea.trim()) {
		body.referencia_cashea = f.referenciaCashea.trim();
	}
	if (takesReference(metodo) && f.referenciaPago.trim()) {
		body.referencia_pago = f.referenciaPago.trim();
	}
	if (f.estadoVenta === 'en_cuotas') body.plan_pago = planRequest(f.plan);
	if (allowBs && cart.totals.anyAdjusted) body.total_bs_ajustado = cart.totals.totalBs;
	const paidNow = f.estadoVenta === 'activa';
	if (paidNow && !f.pagoMixtoActivo && isCash(metodo) && f.cash.receivedUsd > 0) {
		body.monto_recibido_usd = roundToCents(f.cash.receivedUsd);
		if (metodo === 'efectivo_bs') body.monto_recibido_bs = parseSaleAmount(f.receivedText) ?? 0;
	}
	if (paidNow && f.pagoMixtoActivo) body.pagos = mixedPagos(f.pagosMixtoForm, cart.rate);
	const values = filledValues(f.customValues);
	if (values) body.custom_field_values = values;
	if (f.images.length) body.sale_images = [...f.images];
	if (f.notas.trim()) body.notas_venta = f.notas.trim();
	return body;
}
