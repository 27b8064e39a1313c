import {
	formatNumber,
	parseCalculatorNumber,
	publishedRate,
	type TasaRecord
} from '$lib/core/money';
import type { PastDay } from './past-days';

/** The calculator's rates: the four published ones and "custom", typed and never stored. */
export const CALC_RATE_KEYS = ['oficial', 'paralelo', 'promedio', 'euro', 'custom'] as const;
export type CalcRateKey = (typeof CALC_RATE_KEYS)[number];

export const CALC_RATE_LABELS: Record<CalcRateKey, string> = {
	oficial: 'Dólar BCV',
	paralelo: 'USDT',
	promedio: 'Promedio',
	euro: 'Euro BCV',
	custom: 'Mi tasa'
};

export function calcRateUnit(key: CalcRateKey): string {
	return key === 'euro' ? 'Bs/€' : 'Bs/$';
}

/** The custom rate as typed, read with the calculator's rule; 0 when it is not above 0. */
export function customRate(text: string): number {
	const value = parseCalculatorNumber(text);
	return value !== null && value > 0 ? value : 0;
}

/** Rates to at most 4 decimals and at least 2, as the rates panel's values. */
export function formatRate(value: number): string {
	return formatNumber(value, { minimumFractionDigits: 2, maximumFractionDigits: 4 });
}

/**
 * What the person typed as "¿A cuánto está el dólar?", read back ("= 36,50 Bs/$"), so a
 * reading they did not mean ("36.5" as 365) is seen before it is used. Empty for no text.
 */
export function customRateEcho(text: string): { ok: boolean; text: string } | null {
	if (!text.trim()) return null;
	const value = customRate(text);
	return value
		? { ok: true, text: `= ${formatRate(value)} Bs/$` }
		: { ok: false, text: 'Escribe una tasa mayor que 0' };
}

/** The past day whose own value a rate takes: only "oficial", "paralelo", "euro", when it has one. */
export function rateDay(key: CalcRateKey, pastDay: PastDay | null): PastDay | null {
	if (!pastDay || key === 'promedio' || key === 'custom') return null;
	const value = pastDay[key];
	return value !== undefined && value > 0 ? pastDay : null;
}

/**
 * The value of a calculator rate, 0 when there is none. A selected past day gives its own
 * value for "oficial", "paralelo" and "euro", and the current one when it lacks it.
 */
export function calcRateValue(
	key: CalcRateKey,
	record: TasaRecord | null,
	customText: string,
	pastDay: PastDay | null = null
): number {
	if (key === 'custom') return customRate(customText);
	const day = rateDay(key, pastDay);
	if (day && key !== 'promedio') return day[key] ?? 0;
	return publishedRate(record, key);
}
