import { afterEach, describe, expect, it, vi } from 'vitest';

// A runtime built without es-VE data (small-ICU builds) formats with the root locale.
function withoutVenezuelanData() {
	const Real = Intl.NumberFormat;
	const Root = function (_locale: unknown, options?: Intl.NumberFormatOptions) {
		return new Real('en-US', options);
	} as unknown as typeof Intl.NumberFormat;
	Root.supportedLocalesOf = () => [];
	vi.stubGlobal('Intl', { ...Intl, NumberFormat: Root });
}

describe('formatters without es-VE locale data', () => {
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.resetModules();
	});

	it('still print "." for thousands and "," for decimals', async () => {
		withoutVenezuelanData();
		vi.resetModules();
		const { formatBs, formatUsd, formatUsdCompact, formatNumber } = await import('./format');
		expect(formatBs(-1234.5)).toBe('-Bs. 1.234,50');
		expect(formatUsd(1234567.891)).toBe('$1.234.567,89');
		expect(formatUsdCompact(1500)).toBe('$1,5k');
		expect(formatNumber(0.5)).toBe('0,50');
	});
});
