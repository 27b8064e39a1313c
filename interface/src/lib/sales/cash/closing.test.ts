import { describe, expect, it } from 'vitest';
import { formatBs, formatUsd } from '$lib/core/money';
import { signed } from './amounts';
import { closingFigures, count } from './closing';

const pair = (usd: number, bs: number) => ({ usd, bs });

describe('the count against the expected cash', () => {
	it.each([
		{
			what: 'a tenth of a cent over',
			declared: pair(100.004, 0),
			expected: pair(100, 0),
			diff: pair(0, 0),
			kind: null
		},
		{
			what: 'a cent short',
			declared: pair(99.99, 0),
			expected: pair(100, 0),
			diff: pair(-0.01, 0),
			kind: 'faltante'
		},
		{
			what: 'bolívares over, dollars exact',
			declared: pair(20, 1500.5),
			expected: pair(20, 1500),
			diff: pair(0, 0.5),
			kind: 'sobrante'
		},
		{
			what: 'dollars over, bolívares short',
			declared: pair(25, 900),
			expected: pair(20, 1000),
			diff: pair(5, -100),
			kind: 'faltante'
		},
		{
			what: 'binary sums that are exact in cents',
			declared: pair(70.3, 0.3),
			expected: pair(50.1 + 20.2, 0.1 + 0.2),
			diff: pair(0, 0),
			kind: null
		},
		{
			what: 'nothing declared against a full drawer',
			declared: pair(0, 0),
			expected: pair(12.34, 56.78),
			diff: pair(-12.34, -56.78),
			kind: 'faltante'
		}
	] as const)('$what', ({ declared, expected, diff, kind }) => {
		const result = count(declared, expected);
		expect(result.difference).toEqual(diff);
		expect(result.kind).toBe(kind);
	});

	it('marks each currency on its own', () => {
		expect(count(pair(10, 5), pair(10, 6))).toMatchObject({ usd: 'cuadrado', bs: 'faltante' });
		expect(count(pair(11, 6), pair(10, 6))).toMatchObject({ usd: 'sobrante', bs: 'cuadrado' });
	});

	it.each([
		[0.01, formatUsd, '+$0,01'],
		[0, formatUsd, '$0,00'],
		[-2.5, formatBs, '-Bs. 2,50']
	])('shows %s with its sign', (value, format, shown) => {
		expect(signed(value, format)).toBe(shown);
	});
});

describe('the figures of a closing summary', () => {
	it('reads the expected cash, cash sales, incomes and expenses', () => {
		const summary = {
			monto_inicial: pair(20, 700),
			monto_esperado_cierre: pair(45, 650),
			total_ingresos: pair(5, 0),
			total_egresos: pair(0, 50),
			ventas_calculadas: { efectivo_usd: 20, efectivo_bs: 0, pago_movil_bs: 999 }
		};
		expect(closingFigures(summary)).toEqual({
			inicial: pair(20, 700),
			ventas: pair(20, 0),
			ingresos: pair(5, 0),
			egresos: pair(0, 50),
			esperado: pair(45, 650)
		});
	});

	it.each([null, {}, { monto_esperado_cierre: { usd: 'x' }, ventas_calculadas: null }])(
		'counts what is missing as 0: %j',
		(summary) => {
			expect(closingFigures(summary).esperado).toEqual(pair(0, 0));
			expect(closingFigures(summary).ventas).toEqual(pair(0, 0));
		}
	);
});
