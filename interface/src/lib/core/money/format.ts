/**
 * Money and number texts in the Spanish (Venezuela) format: "." between thousands,
 * "," before decimals. Intl does the work; when a runtime lacks es-VE data it falls back
 * to the root locale, so the separators are then put right by hand (see `toVenezuelan`).
 */
import { roundTo } from './round';

const LOCALE = 'es-VE';
const UNKNOWN_NUMBER = '-';

export interface NumberFormatOptions {
	minimumFractionDigits?: number;
	maximumFractionDigits?: number;
}

/** Intl with es-VE separators in every runtime; cached by options. */
const formatters = new Map<string, Intl.NumberFormat>();
const localeIsVenezuelan =
	Intl.NumberFormat.supportedLocalesOf([LOCALE]).length > 0 &&
	new Intl.NumberFormat(LOCALE, { useGrouping: true }).format(1234.5) === '1.234,5';

function formatter(options: Intl.NumberFormatOptions): Intl.NumberFormat {
	const key = JSON.stringify(options);
	let found = formatters.get(key);
	if (!found) {
		found = new Intl.NumberFormat(localeIsVenezuelan ? LOCALE : 'en-US', {
			...options,
			useGrouping: true
		});
		formatters.set(key, found);
	}
	return found;
}

/** en-US "1,234.5" → "1.234,5"; used only where es-VE data is missing. */
function toVenezuelan(text: string): string {
	return text.replace(/[.,]/g, (mark) => (mark === ',' ? '.' : ','));
}

/** Intl formatting with es-VE separators, whichever data the runtime has. */
export function formatWithLocale(value: number, options: Intl.NumberFormatOptions): string {
	const text = formatter(options).format(value);
	return localeIsVenezuelan ? text : toVenezuelan(text);
}

/**
 * The value rounded to the decimals shown, by the money rule (half up on the written decimal),
 * before Intl sees it; the sign is chosen on this, so -0.001 is "$0,00", never "-$0,00".
 */
function shownValue(n: number, options: NumberFormatOptions): number {
	// Intl's own default: at most 3 decimals, or the minimum when that is more.
	const decimals = options.maximumFractionDigits ?? Math.max(options.minimumFractionDigits ?? 0, 3);
	return roundTo(n, decimals);
}

/** A number, or a text read as a number (the empty text is 0); NaN when it is neither. */
export function toNumber(value: unknown): number {
	if (typeof value === 'number') return value;
	if (typeof value === 'string') return value.trim() === '' ? 0 : Number(value);
	return Number.NaN;
}

const TWO_DECIMALS: NumberFormatOptions = { minimumFractionDigits: 2, maximumFractionDigits: 2 };

export function formatNumber(
	value: unknown,
	options: NumberFormatOptions = TWO_DECIMALS,
	fallback = UNKNOWN_NUMBER
): string {
	const n = toNumber(value);
	if (!Number.isFinite(n)) return fallback;
	return formatWithLocale(shownValue(n, options), options);
}

/** "$1.234,50"; "-$1,00" for negatives; "$-" for what is not a number. */
export function formatUsd(value: unknown, options: NumberFormatOptions = TWO_DECIMALS): string {
	const n = toNumber(value);
	if (!Number.isFinite(n)) return '$-';
	const shown = shownValue(n, options);
	const magnitude = formatNumber(Math.abs(shown), options, '0,00');
	return shown < 0 ? `-$${magnitude}` : `$${magnitude}`;
}

/** "Bs. 1.234,50"; "-Bs. 1.234,50" for negatives; "Bs. -" for what is not a number. */
export function formatBs(value: unknown): string {
	const n = toNumber(value);
	if (!Number.isFinite(n)) return 'Bs. -';
	const shown = shownValue(n, TWO_DECIMALS);
	const magnitude = formatNumber(Math.abs(shown));
	return shown < 0 ? `-Bs. ${magnitude}` : `Bs. ${magnitude}`;
}

/** Thousands shortened to one decimal and "k" ($1,5k); smaller amounts as formatUsd. */
export function formatUsdCompact(value: unknown): string {
	const n = toNumber(value);
	if (!Number.isFinite(n) || Math.abs(n) < 1000) return formatUsd(n);
	return formatUsd(n / 1000, { minimumFractionDigits: 1, maximumFractionDigits: 1 }) + 'k';
}
