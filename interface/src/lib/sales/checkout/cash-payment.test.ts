import { describe, expect, it } from 'vitest';
import { cashStatus, receivedDefault } from './cash-payment';
import { moneyCases } from './test-support';

describe('the shared change cases', () => {
	it.each(moneyCases('payment_change') as [string, number, number, number, number, number][])(
		'%s on $%s at %s, %s received: change $%s, Bs. %s',
		(metodo, totalUsd, rate, typed, changeUsd, changeBs) => {
			const totals = { totalUsd, totalBs: totalUsd * rate };
			const status = cashStatus(metodo, String(typed), rate, totals, false);
			expect([status.changeUsd, status.changeBs]).toEqual([changeUsd, changeBs]);
		}
	);
});

describe('whether the cash covers the total', () => {
	const totals = { totalUsd: 10, totalBs: 400 };

	it.each([
		['efectivo', '20', false, false],
		['efectivo', '9,992', false, false],
		['efectivo', '9.98', false, true],
		['efectivo', '', false, false],
		['efectivo', '0', false, false],
		['efectivo_bs', '399', false, true],
		['efectivo_bs', '399,995', false, false],
		// With bolívar adjustments the bolívares typed are weighed against the bolívar total.
		['efectivo_bs', '399,98', true, true],
		['efectivo_bs', '400', true, false]
	])('%s "%s" (adjustable %s) is short: %s', (metodo, typed, allowBs, short) => {
		expect(cashStatus(metodo, typed, 40, totals, allowBs).insufficient).toBe(short);
	});

	it('is never short without a rate to weigh bolívares', () => {
		expect(cashStatus('efectivo_bs', '1', 0, totals, false)).toMatchObject({
			receivedUsd: 0,
			insufficient: false
		});
	});
});

describe('the received field until the person types', () => {
	it.each([
		['efectivo', false, { totalUsd: 1234.5, totalBs: 0 }, '1.234,50'],
		['efectivo', false, { totalUsd: 0, totalBs: 0 }, ''],
		['efectivo_bs', true, { totalUsd: 10, totalBs: 400.5 }, '400,50'],
		['efectivo_bs', false, { totalUsd: 10, totalBs: 400 }, ''],
		['pago_movil', true, { totalUsd: 10, totalBs: 400 }, '']
	])('%s (adjustable %s) shows "%s"', (metodo, allowBs, totals, shown) => {
		expect(receivedDefault(metodo, totals, allowBs)).toBe(shown);
	});
});
