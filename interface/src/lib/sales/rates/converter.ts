import { formatNumber, fromBs, toBs } from '$lib/core/money';
import { CALC_RATE_LABELS, calcRateUnit, formatRate, type CalcRateKey } from './calc-rates';
import { dayLabel } from './past-days';

/** "toBs": dollars (or euros with the euro rate) to bolívares; "fromBs" the other way. */
export type Direction = 'toBs' | 'fromBs';

export interface Conversion {
	amount: number;
	direction: Direction;
	key: CalcRateKey;
	rate: number;
	/** The selected past day's date (YYYY-MM-DD), or null for today's rates. */
	pastDate: string | null;
}

/** The converted amount, or null without a rate. */
export function convertedAmount(c: Conversion): number | null {
	return c.direction === 'toBs' ? toBs(c.amount, c.rate) : fromBs(c.amount, c.rate);
}

export function foreignSymbol(key: CalcRateKey): string {
	return key === 'euro' ? '€' : '$';
}

/** The symbols on each side: "$" (or "€") and "Bs.", the one bolívar label of every screen. */
export function sides(c: Pick<Conversion, 'direction' | 'key'>): { from: string; to: string } {
	const foreign = foreignSymbol(c.key);
	return c.direction === 'toBs' ? { from: foreign, to: 'Bs.' } : { from: 'Bs.', to: foreign };
}

/** "{from} {amount} = {to} {result}" and "Tasa: {label} {rate} {unit}"; null without a rate. */
export function conversionText(c: Conversion): string | null {
	const result = convertedAmount(c);
	if (result === null) return null;
	const { from, to } = sides(c);
	const label = CALC_RATE_LABELS[c.key] + (c.pastDate ? ` (${dayLabel(c.pastDate)})` : '');
	return (
		`${from} ${formatNumber(c.amount)} = ${to} ${formatNumber(result)}\n` +
		`Tasa: ${label} ${formatRate(c.rate)} ${calcRateUnit(c.key)}`
	);
}

const WHATSAPP_SHARE = 'https://wa.me/?text=';

/** WhatsApp's share address for a conversion; null without a rate. */
export function whatsappShareUrl(c: Conversion): string | null {
	const text = conversionText(c);
	if (text === null) return null;
	const message = `*Conversión de moneda*\n\n${text}\n\nCalculado con Negova App`;
	return WHATSAPP_SHARE + encodeURIComponent(message);
}
