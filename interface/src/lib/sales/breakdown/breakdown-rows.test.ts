import { describe, expect, it } from 'vitest';
import type { VentasCalculadas } from '$lib/core/api';
import { breakdownRows, breakdownTotals } from './breakdown-rows';

type Ventas = Partial<VentasCalculadas>;

const rowsOf = (ventas: Ventas) =>
	breakdownRows(ventas).map((r) => [r.label, r.amount, r.currency]);

describe('the sales breakdown', () => {
	it('lists every method above 0 in its order, each in its currency', () => {
		const ventas: Ventas = {
			otros_bs: 11,
			binance_usd: 10,
			zelle_usd: 9,
			biopago_bs: 8,
			cashea_bs: 7,
			credito_bs: 6,
			transferencia_bs: 5,
			pago_movil_bs: 4,
			debito_bs: 3,
			efectivo_bs: 2,
			efectivo_usd: 1,
			// Not rows of their own.
			transferencia_usd: 50,
			credito_usd: 50,
			otros_usd: 50
		};
		expect(rowsOf(ventas)).toEqual([
			['DIVISA', 1, 'usd'],
			['EFECTIVO BS', 2, 'bs'],
			['DÉBITO', 3, 'bs'],
			['PAGO MÓVIL', 4, 'bs'],
			['TRANSFERENCIA', 5, 'bs'],
			['CRÉDITO', 6, 'bs'],
			['CASHEA', 7, 'bs'],
			['BioPago', 8, 'bs'],
			['ZELLE', 9, 'usd'],
			['BINANCE', 10, 'usd'],
			['OTRO', 11, 'bs']
		]);
	});

	it.each<[string, Ventas, (string | number)[][], number]>([
		['"otros" without debit read as debit, counted once', { otros_bs: 50 }, [['DÉBITO', 50]], 50],
		[
			'debit in bolívares keeps "OTRO" apart',
			{ debito_bs: 30, otros_bs: 50 },
			[
				['DÉBITO', 30],
				['OTRO', 50]
			],
			80
		],
		[
			'debit only in dollars still makes "OTRO" its own row',
			{ debito_usd: 2, otros_bs: 50 },
			[['OTRO', 50]],
			50
		],
		['nothing sold: no rows', {}, [], 0],
		['amounts below a cent are no sale', { pago_movil_bs: 0.004, efectivo_usd: 0 }, [], 0]
	])('%s', (_name, ventas, rows, digital) => {
		expect(breakdownRows(ventas).map((r) => [r.label, r.amount])).toEqual(rows);
		expect(breakdownTotals(ventas).digitalBs).toBe(digital);
	});

	it('adds the totals on cents, whatever the binary sum would give', () => {
		const ventas: Ventas = {
			efectivo_usd: 0.1,
			zelle_usd: 0.2,
			binance_usd: 0.7,
			efectivo_bs: 1250.35,
			debito_bs: 50.1,
			pago_movil_bs: 20.2,
			transferencia_bs: 0.3,
			credito_bs: 1,
			cashea_bs: 2,
			biopago_bs: 3,
			otros_bs: 4,
			// Dollars of the digital methods are not in any total.
			transferencia_usd: 99,
			debito_usd: 0
		};
		expect(breakdownTotals(ventas)).toEqual({ divisa: 1, efectivoBs: 1250.35, digitalBs: 80.6 });
	});

	it('reads a record with missing or unreadable members as 0', () => {
		const ventas = { efectivo_usd: 'diez', zelle_usd: null, binance_usd: 5 } as unknown as Ventas;
		expect(rowsOf(ventas)).toEqual([['BINANCE', 5, 'usd']]);
		expect(breakdownTotals(ventas)).toEqual({ divisa: 5, efectivoBs: 0, digitalBs: 0 });
	});
});
