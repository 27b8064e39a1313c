// What a sale must satisfy before it is sent, checked in a fixed order: the first failure is shown.
import { formatUsd } from '$lib/core/money';
import { parseSaleAmount } from '../pricing';
import type { CheckoutCart, CheckoutForm } from './checkout-form';
import { installmentError } from './installments';
import { isCash, needsRate, NO_RATE_MESSAGE, resolvedMethod } from './method-rules';
import { mixedError } from './mixed-payment';
import { customerComplete } from './payment-states';
import { missingRequired } from './sale-fields';

export const EMPTY_CART = 'Debes seleccionar al menos un producto';

function customerError(f: CheckoutForm): string | null {
	const complete = customerComplete(f.customer);
	if (!f.sinCliente && !complete) {
		return 'Completa cédula, nombre y teléfono del cliente, o usa "Venta rápida"';
	}
	if (f.estadoVenta === 'pendiente' && !complete) {
		return 'Las ventas fiadas requieren cédula, nombre y teléfono del cliente';
	}
	if (f.estadoVenta === 'en_cuotas' && !complete) {
		return 'Las ventas en cuotas requieren cédula, nombre y teléfono del cliente';
	}
	return null;
}

function paymentError(f: CheckoutForm, cart: CheckoutCart): string | null {
	if (f.estadoVenta !== 'activa') return null;
	if (needsRate(f.estadoVenta, f.pagoMixtoActivo, f.metodoPago) && !(cart.rate > 0)) {
		return NO_RATE_MESSAGE;
	}
	if (f.pagoMixtoActivo) return mixedError(f.mixed);
	if (!isCash(f.metodoPago)) return null;
	if (parseSaleAmount(f.receivedText) === null) return 'Ingresa el monto recibido del cliente';
	if (f.cash.insufficient) {
		return `El monto recibido (${formatUsd(f.cash.receivedUsd)}) no cubre el total de la venta (${formatUsd(cart.totals.totalUsd)})`;
	}
	return null;
}

/** The first reason the sale cannot be registered yet, or null. */
export function registrationError(f: CheckoutForm, cart: CheckoutCart): string | null {
	if (!cart.lines.length) return EMPTY_CART;
	const customer = customerError(f);
	if (customer) return customer;
	if (f.estadoVenta === 'en_cuotas') {
		const plan = installmentError(f.plan, cart.totals.totalUsd);
		if (plan) return plan;
	}
	const field = missingRequired(cart.config.custom_sale_fields, f.customValues);
	if (field) return `El campo "${field.nombre}" es obligatorio`;
	const payment = paymentError(f, cart);
	if (payment) return payment;
	if (
		f.estadoVenta === 'activa' &&
		!resolvedMethod(f.estadoVenta, f.pagoMixtoActivo, f.metodoPago)
	) {
		return 'Selecciona un método de pago';
	}
	return null;
}
