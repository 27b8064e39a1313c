// An installment plan: an initial payment and agreed installments that add up to the sale.
import type { PlanPagoRequest } from '$lib/core/api';
import { roundToCents } from '$lib/core/money';
import { parseSaleAmount } from '../pricing';
import { centsDifference, sumCents } from '../pricing/cart-money';

export interface InstallmentRow {
	numero: number;
	/** The amount as typed, in dollars. */
	monto_usd: string;
	/** YYYY-MM-DD, or empty. */
	fecha_acordada: string;
}

export interface InstallmentPlan {
	inicial: string;
	inicialMetodo: string;
	cuotas: InstallmentRow[];
}

export const INITIAL_METHODS = [
	{ value: 'efectivo', label: 'Efectivo' },
	{ value: 'pago_movil', label: 'Pago Móvil' },
	{ value: 'transferencia', label: 'Transferencia' },
	{ value: 'debito', label: 'Débito' },
	{ value: 'credito', label: 'Crédito' },
	{ value: 'otro', label: 'Otro' }
] as const;

const CENT = 0.01;
/** Beyond this the summary marks the plan as not adding up. */
const UNBALANCED = 0.02;

const amount = (typed: string) => roundToCents(parseSaleAmount(typed) ?? 0);
const row = (numero: number): InstallmentRow => ({ numero, monto_usd: '', fecha_acordada: '' });
const numbered = (cuotas: readonly InstallmentRow[]) =>
	cuotas.map((c, i) => ({ ...c, numero: i + 1 }));

export const emptyPlan = (): InstallmentPlan => ({
	inicial: '',
	inicialMetodo: 'efectivo',
	cuotas: [row(1)]
});

export const withInstallment = (plan: InstallmentPlan): InstallmentPlan => ({
	...plan,
	cuotas: [...plan.cuotas, row(plan.cuotas.length + 1)]
});

/** The plan without installment `index`, the rest numbered again from 1; one always stays. */
export const withoutInstallment = (plan: InstallmentPlan, index: number): InstallmentPlan =>
	plan.cuotas.length > 1
		? { ...plan, cuotas: numbered(plan.cuotas.filter((_, i) => i !== index)) }
		: plan;

export interface PlanSummary {
	inicial: number;
	cuotas: number;
	distributed: number;
	/** Nothing is left to distribute: no further installment is offered. */
	complete: boolean;
	unbalanced: boolean;
}

export function planSummary(plan: InstallmentPlan, totalUsd: number): PlanSummary {
	const inicial = amount(plan.inicial);
	const cuotas = sumCents(plan.cuotas.map((c) => amount(c.monto_usd)));
	const distributed = sumCents([inicial, cuotas]);
	const gap = centsDifference(distributed, totalUsd);
	return {
		inicial,
		cuotas,
		distributed,
		complete: gap >= -CENT,
		unbalanced: Math.abs(gap) > UNBALANCED
	};
}

/** Why registration refuses the plan, in the order it checks; null when it adds up. */
export function installmentError(plan: InstallmentPlan, totalUsd: number): string | null {
	if (!plan.cuotas.length) return 'Agrega al menos una cuota al plan de pago';
	if (plan.cuotas.some((c) => !(amount(c.monto_usd) > 0))) {
		return 'Todas las cuotas deben tener un monto mayor a 0';
	}
	const gap = centsDifference(planSummary(plan, totalUsd).distributed, totalUsd);
	if (gap > CENT) return 'El total distribuido supera el total de la venta';
	if (gap < -CENT) return 'El total distribuido debe igualar el total de la venta';
	return null;
}

export function planRequest(plan: InstallmentPlan): PlanPagoRequest {
	const request: PlanPagoRequest = {
		pago_inicial_usd: amount(plan.inicial),
		cuotas: plan.cuotas.map((c) => ({
			numero: c.numero,
			monto_usd: amount(c.monto_usd),
			...(c.fecha_acordada ? { fecha_acordada: c.fecha_acordada } : {})
		}))
	};
	if (plan.inicialMetodo) request.pago_inicial_metodo = plan.inicialMetodo;
	return request;
}
