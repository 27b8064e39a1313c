// Builders for the checkout tests: a priced cart, the form beside it, and the shared money cases.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { normalizeSalesConfig } from '../config';
import { defaultMixedRows, emptyCustomer } from '../new-sale/sale-draft';
import { cartLines, cartTotals } from '../pricing';
import { byId, choices, config, pack, product } from '../pricing/test-support';
import { cashStatus } from './cash-payment';
import type { CheckoutCart, CheckoutForm } from './checkout-form';
import { emptyPlan } from './installments';
import { mixedSummary } from './mixed-payment';

type Cases = Record<string, { cases: unknown[][] }>;

// The same file the service's tests read: both sides take payments alike.
const shared = JSON.parse(readFileSync(resolve('../contract/money-cases.json'), 'utf8')) as Cases;

export function moneyCases(name: string): unknown[][] {
	const found = shared[name]?.cases;
	if (!found?.length) throw new Error(`money-cases.json has no section ${name}`);
	return found;
}

/** A cart of one product line: `quantity` × `price`, priced at `rate`. */
export function cart(
	over: { quantity?: number; price?: number; rate?: number; allowBs?: boolean } = {},
	extra: Partial<CheckoutCart> = {}
): CheckoutCart {
	const rate = over.rate ?? 40;
	const pricing = config({ ivaDefaultPct: 0, allowBsRounding: over.allowBs ?? false });
	const lines = cartLines(
		byId(product({ presentaciones: [pack({ precio_usd: over.price ?? 10 })] })),
		choices({ quantities: { 'p1::pres::unidad': over.quantity ?? 1 } }),
		[],
		pricing,
		rate
	);
	return {
		lines,
		totals: cartTotals(lines, rate, pricing),
		rate,
		rateKey: 'oficial',
		warehouseId: 'w1',
		config: normalizeSalesConfig({ allow_bs_rounding: over.allowBs ?? false }),
		...extra
	};
}

type Typed = Omit<CheckoutForm, 'cash' | 'mixed'>;

/** The form as the state would hold it, its derived parts computed from the cart. */
export function form(c: CheckoutCart, over: Partial<Typed> = {}): CheckoutForm {
	const typed: Typed = {
		sinCliente: true,
		customer: emptyCustomer(),
		telefonoPrefijo: '0412',
		customValues: {},
		metodoPago: 'pago_movil',
		referenciaPago: '',
		referenciaCashea: '',
		receivedText: '',
		pagoMixtoActivo: false,
		pagosMixtoForm: defaultMixedRows(),
		estadoVenta: 'activa',
		plan: emptyPlan(),
		images: [],
		notas: '',
		...over
	};
	const allowBs = c.config.allow_bs_rounding === true;
	return {
		...typed,
		cash: cashStatus(typed.metodoPago, typed.receivedText, c.rate, c.totals, allowBs),
		mixed: mixedSummary(typed.pagosMixtoForm, c.totals.totalBs, c.rate)
	};
}

export const customer = {
	cedula: '12345678',
	prefijo: 'V',
	nombre: 'Ana Pérez',
	telefono: '1234567',
	email: ''
};

export const rows = (...typed: [string, number | string][]) =>
	typed.map(([metodo, monto]) => ({ metodo, monto_bs: String(monto), referencia: '' }));
