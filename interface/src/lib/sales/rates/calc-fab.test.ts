import { describe, expect, it, vi } from 'vitest';
import { CalcFabState } from './calc-fab.svelte';

vi.mock('$lib/core/api', () => ({
	tasaApi: { get: () => Promise.resolve({ data: null }) },
	publicRateSeries: () => Promise.resolve({ dolares: null, euros: null })
}));

describe('the floating calculators of a page', () => {
	it('one is open at a time: opening another closes it, closing a closed one changes nothing', () => {
		const [sale, utilities] = [new CalcFabState(), new CalcFabState()];
		const open = () => [sale.open, utilities.open];

		sale.show();
		expect(open()).toEqual([true, false]);
		utilities.toggle();
		expect(open()).toEqual([false, true]);
		sale.close();
		expect(open()).toEqual([false, true]);
		utilities.toggle();
		expect(open()).toEqual([false, false]);
	});
});
