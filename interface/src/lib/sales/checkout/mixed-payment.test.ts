import { describe, expect, it } from 'vitest';
import { fromBs, toBs } from '$lib/core/money';
import { mixedError, mixedPagos, mixedStatus, mixedSummary, missingFor } from './mixed-payment';
import { NO_RATE_MESSAGE } from './method-rules';
import { moneyCases, rows } from './test-support';

describe('the shared mixed-payment cases', () => {
	it.each(
		moneyCases('payment_mixed') as [number, number, [string, number][], number[], boolean, number][]
	)(
		'$%s at %s paid %j: %j, accepted %s, change $%s',
		(totalUsd, rate, typed, pagos, accepted, vuelto) => {
			const list = rows(...typed);
			const summary = mixedSummary(list, toBs(totalUsd, rate) ?? 0, rate);
			expect(mixedPagos(list, rate).map((p) => p.monto_usd)).toEqual(pagos);
			expect(mixedError(summary) === null).toBe(accepted);
			const change = accepted && summary.cashFilled ? (fromBs(summary.surplus, rate) ?? 0) : 0;
			expect(change).toBe(vuelto);
		}
	);
});

describe('the status line under the rows', () => {
	// A sale of Bs. 1000,00 at 40.
	const status = (...typed: [string, number | string][]) =>
		mixedStatus(mixedSummary(rows(...typed), 1000, 40));

	it.each([
		[
			[
				['efectivo', 20],
				['pago_movil', 250]
			],
			'Bs. 1.050,00',
			'✓ Vuelto: Bs. 50,00'
		],
		[
			[
				['efectivo', 10],
				['pago_movil', 600]
			],
			'Bs. 1.000,00',
			'✓ Completo'
		],
		[
			[
				['efectivo', 10],
				['pago_movil', 100]
			],
			'Bs. 500,00',
			'Falta: Bs. 500,00'
		],
		[
			[
				['pago_movil', 500],
				['pago_movil', 500]
			],
			'Bs. 1.000,00',
			'Métodos repetidos'
		],
		// A surplus paid electronically is no change: registration refuses it.
		[
			[
				['pago_movil', 1100],
				['efectivo', 1]
			],
			'Bs. 1.140,00',
			'El monto en métodos electrónicos supera el total a cobrar'
		],
		[
			[
				['efectivo', 30],
				['pago_movil', '']
			],
			'Bs. 1.200,00',
			'Completa todos los métodos y montos del pago mixto'
		]
	] as [[string, number | string][], string, string][])(
		'%j: %s, %s',
		(typed, distributed, note) => {
			expect(status(...typed)).toMatchObject({ distributed: `Distribuido: ${distributed}`, note });
		}
	);

	it('promises nothing without a rate', () => {
		const s = mixedStatus(mixedSummary(rows(['efectivo', 20], ['zelle', 5]), 0, 0));
		expect(s.note).toBe(NO_RATE_MESSAGE);
	});
});

describe('why registration refuses a mixed payment', () => {
	it.each([
		[
			[
				['pago_movil', 500],
				['transferencia', 400]
			],
			'El total en Bs. (900,00) no coincide con el total de la venta (1.000,00)'
		],
		[
			[
				['efectivo', 10],
				['pago_movil', 590]
			],
			'El total pagado (Bs. 990,00) no cubre el total de la venta (Bs. 1.000,00)'
		],
		[
			[
				['efectivo', 1],
				['efectivo', 24]
			],
			'No puedes repetir los métodos de pago en un pago mixto'
		],
		[
			[
				['efectivo', 25],
				['pago_movil', 0]
			],
			'Completa todos los métodos y montos del pago mixto'
		],
		[
			[
				['zelle', 5],
				['pago_movil', '800,00']
			],
			null
		]
	] as [[string, number | string][], string | null][])('%j: %s', (typed, message) => {
		expect(mixedError(mixedSummary(rows(...typed), 1000, 40))).toBe(message);
	});
});

describe('filling in what is missing', () => {
	it.each([
		// Bs. 1000 − Bs. 250 = Bs. 750, or $18,75 in a dollar row.
		[
			[
				['pago_movil', 250],
				['efectivo', '']
			],
			1,
			18.75
		],
		[
			[
				['efectivo', 20],
				['pago_movil', '']
			],
			1,
			200
		],
		[
			[
				['efectivo', 20],
				['pago_movil', 300]
			],
			1,
			null
		],
		[
			[
				['efectivo', 30],
				['pago_movil', '']
			],
			1,
			null
		]
	] as [[string, number | string][], number, number | null][])(
		'%j row %s: %s',
		(typed, index, amount) => {
			const list = rows(...typed);
			expect(missingFor(list, index, mixedSummary(list, 1000, 40))).toBe(amount);
		}
	);

	it('keeps the reference of a row that has one', () => {
		const [pago] = mixedPagos(
			[{ metodo: 'pago_movil', monto_bs: '400', referencia: ' 1234 ' }],
			40
		);
		expect(pago).toEqual({ metodo: 'pago_movil', monto_usd: 10, referencia: '1234' });
	});
});
