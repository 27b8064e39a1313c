// The one payment-method list of every screen that takes or shows payments.
import type { LucideIcon } from '@lucide/svelte';
import ArrowLeftRight from '@lucide/svelte/icons/arrow-left-right';
import Banknote from '@lucide/svelte/icons/banknote';
import Bitcoin from '@lucide/svelte/icons/bitcoin';
import CreditCard from '@lucide/svelte/icons/credit-card';
import DollarSign from '@lucide/svelte/icons/dollar-sign';
import Ellipsis from '@lucide/svelte/icons/ellipsis';
import FingerprintPattern from '@lucide/svelte/icons/fingerprint-pattern';
import Landmark from '@lucide/svelte/icons/landmark';
import ShoppingBag from '@lucide/svelte/icons/shopping-bag';
import Smartphone from '@lucide/svelte/icons/smartphone';

export interface PaymentMethod {
	/** What records store. */
	value: string;
	/** What choosers show. */
	label: string;
	/** Capitals, for receipts, exports and badges. */
	receiptLabel: string;
	/** `metodo-pago-{value}`. */
	badgeClass: string;
	/** The currency its amount is typed in within a mixed payment. */
	currency: 'usd' | 'bs';
	icon: LucideIcon;
}

const method = (
	value: string,
	label: string,
	receiptLabel: string,
	currency: PaymentMethod['currency'],
	icon: LucideIcon
): PaymentMethod => ({
	value,
	label,
	receiptLabel,
	badgeClass: `metodo-pago-${value}`,
	currency,
	icon
});

export const PAYMENT_METHODS: readonly PaymentMethod[] = [
	method('efectivo', 'Divisa', 'DIVISA', 'usd', DollarSign),
	method('efectivo_bs', 'Efectivo Bs', 'EFECTIVO BS', 'bs', Banknote),
	method('pago_movil', 'Pago Móvil', 'PAGO MÓVIL', 'bs', Smartphone),
	method('transferencia', 'Transferencia', 'TRANSFERENCIA', 'bs', ArrowLeftRight),
	method('debito', 'Débito', 'DÉBITO', 'bs', CreditCard),
	method('credito', 'Crédito', 'CRÉDITO', 'bs', CreditCard),
	method('cashea', 'Cashea', 'CASHEA', 'bs', ShoppingBag),
	method('biopago', 'BioPago', 'BioPago', 'bs', FingerprintPattern),
	method('zelle', 'Zelle', 'ZELLE', 'usd', Landmark),
	method('binance', 'Binance', 'BINANCE', 'usd', Bitcoin),
	method('otro', 'Otro', 'OTRO', 'bs', Ellipsis)
];

// Payment states that records store where a method would be.
const STATE_LABELS: Record<string, string> = {
	pendiente: 'PENDIENTE',
	en_cuotas: 'EN CUOTAS',
	mixto: 'MIXTO'
};

const RECEIPT_LABELS: Record<string, string> = {
	...Object.fromEntries(PAYMENT_METHODS.map((m) => [m.value, m.receiptLabel])),
	...STATE_LABELS
};

/** How receipts, exports and badges name a stored method; "—" when there is none. */
export function receiptLabel(value: string | null | undefined): string {
	if (!value) return '—';
	return RECEIPT_LABELS[value.toLowerCase()] ?? value.toUpperCase();
}

/**
 * The methods a `metodos_pago_habilitados` setting enables, in the list's order. A setting
 * that is missing, empty or names no known method enables them all.
 */
export function enabledPaymentMethods(values: unknown): PaymentMethod[] {
	const named = Array.isArray(values) ? values : [];
	const enabled = PAYMENT_METHODS.filter((m) => named.includes(m.value));
	return enabled.length ? enabled : [...PAYMENT_METHODS];
}
