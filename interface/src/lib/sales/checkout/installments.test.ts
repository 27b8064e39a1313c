import { describe, expect, it } from 'vitest';
import {
	emptyPlan,
	installmentError,
	planRequest,
	planSummary,
	withInstallment,
	withoutInstallment,
	type InstallmentPlan
} from './installments';
import { moneyCases } from './test-support';

const planOf = (inicial: number | string, cuotas: (number | string)[]): InstallmentPlan => ({
	inicial: String(inicial),
	inicialMetodo: 'efectivo',
	cuotas: cuotas.map((monto, i) => ({
		numero: i + 1,
		monto_usd: String(monto),
		fecha_acordada: ''
	}))
});

describe('the shared installment cases', () => {
	it.each(moneyCases('payment_installments') as [number, number, number[], boolean][])(
		'$%s as %s + %j: accepted %s',
		(total, inicial, cuotas, accepted) => {
			expect(installmentError(planOf(inicial, cuotas), total) === null).toBe(accepted);
		}
	);
});

describe('why registration refuses a plan', () => {
	it.each([
		[[], 'Agrega al menos una cuota al plan de pago'],
		[[50, ''], 'Todas las cuotas deben tener un monto mayor a 0'],
		[[50, 50.02], 'El total distribuido supera el total de la venta'],
		[[30, 30, 39.98], 'El total distribuido debe igualar el total de la venta'],
		[['30,00', '30', '40'], null]
	] as [(number | string)[], string | null][])('%j: %s', (cuotas, message) => {
		expect(installmentError(planOf('', cuotas), 100)).toBe(message);
	});
});

describe('the plan summary', () => {
	it.each([
		[planOf(10, [40]), false, true],
		[planOf(10, [40, 49.99]), true, false],
		[planOf(10, [40, 49.98]), false, false],
		[planOf(0, [100.05]), true, true]
	])('%j: complete %s, unbalanced %s', (plan, complete, unbalanced) => {
		expect(planSummary(plan, 100)).toMatchObject({ complete, unbalanced });
	});
});

describe('editing the installments', () => {
	it('numbers them again from 1 after a removal, and always keeps one', () => {
		const three = withInstallment(withInstallment(emptyPlan()));
		expect(withoutInstallment(three, 0).cuotas.map((c) => c.numero)).toEqual([1, 2]);
		expect(withoutInstallment(emptyPlan(), 0).cuotas).toHaveLength(1);
	});

	it('sends the agreed dates that were given, amounts to the cent', () => {
		const plan = planOf('', ['33.333', 66.67]);
		plan.cuotas[1]!.fecha_acordada = '2026-01-15';
		expect(planRequest(plan)).toEqual({
			pago_inicial_usd: 0,
			pago_inicial_metodo: 'efectivo',
			cuotas: [
				{ numero: 1, monto_usd: 33.33 },
				{ numero: 2, monto_usd: 66.67, fecha_acordada: '2026-01-15' }
			]
		});
	});
});
