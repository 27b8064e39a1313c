// What a payment method asks of the form, and which method a sale is recorded with.
import type { EstadoVenta } from '$lib/core/api';
import { PAYMENT_METHODS } from '../payment-methods';

export const CASHEA = 'cashea';
export const CASHEA_MAX = 20;
const REFERENCE_DIGITS = 6;
const REFERENCE_METHODS = ['transferencia', 'pago_movil', 'credito', 'debito'];
const CASH_METHODS = ['efectivo', 'efectivo_bs'];

/** Amounts of this method are typed in dollars (else in bolívares). */
export const isDollarMethod = (metodo: string): boolean =>
	PAYMENT_METHODS.find((m) => m.value === metodo)?.currency === 'usd';

export const isCash = (metodo: string): boolean => CASH_METHODS.includes(metodo);

/** The method takes an optional bank reference. */
export const takesReference = (metodo: string): boolean => REFERENCE_METHODS.includes(metodo);

export const typedReference = (typed: string): string =>
	typed.replace(/\D/g, '').slice(0, REFERENCE_DIGITS);

/** The method the sale is recorded with: `mixto`, `en_cuotas` or the single method. */
export function resolvedMethod(estado: EstadoVenta, mixed: boolean, metodo: string): string {
	if (estado === 'en_cuotas') return 'en_cuotas';
	return mixed && estado === 'activa' ? 'mixto' : metodo;
}

/** The single method after a sale: the one recorded when it is a real method, else the one kept. */
export const nextSingleMethod = (recorded: string, current: string): string =>
	PAYMENT_METHODS.some((m) => m.value === recorded) ? recorded : current;

/** A bolívar payment cannot be checked without a rate. */
export function needsRate(estado: EstadoVenta, mixed: boolean, metodo: string): boolean {
	if (estado !== 'activa') return false;
	return mixed || (metodo !== '' && !isDollarMethod(metodo));
}

export const NO_RATE_MESSAGE =
	'No hay tasa de cambio disponible: no se puede cobrar en bolívares. Actualiza la tasa o cobra en divisas.';
