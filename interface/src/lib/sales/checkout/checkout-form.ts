// What registration reads: the checkout form as its state holds it, and the cart beside it.
import type { EstadoVenta, VentasConfig } from '$lib/core/api';
import type { RateKey } from '$lib/core/money';
import type { CustomerFields, MixedPaymentRow } from '../new-sale/sale-draft';
import type { CartLine, CartTotals } from '../pricing';
import type { CashStatus } from './cash-payment';
import type { InstallmentPlan } from './installments';
import type { MixedSummary } from './mixed-payment';

export interface CheckoutForm {
	readonly sinCliente: boolean;
	readonly customer: CustomerFields;
	readonly telefonoPrefijo: string;
	readonly customValues: Record<string, string>;
	readonly metodoPago: string;
	readonly referenciaPago: string;
	readonly referenciaCashea: string;
	/** The received field as shown. */
	readonly receivedText: string;
	readonly cash: CashStatus;
	readonly pagoMixtoActivo: boolean;
	readonly pagosMixtoForm: readonly MixedPaymentRow[];
	readonly mixed: MixedSummary;
	readonly estadoVenta: EstadoVenta;
	readonly plan: InstallmentPlan;
	readonly images: readonly string[];
	readonly notas: string;
}

export interface CheckoutCart {
	readonly lines: readonly CartLine[];
	readonly totals: CartTotals;
	readonly rate: number;
	readonly rateKey: RateKey;
	readonly warehouseId: string | null;
	readonly config: VentasConfig;
	/** The cash shift the screen holds when the settings ask for one (a local one too). */
	readonly cajaSessionId?: string | null;
}
