/** The exchange-rate record the service publishes; every member may be missing. */
export interface TasaEntry {
	promedio?: number | null;
	fecha?: string | null;
}

export interface TasaRecord {
	oficial?: TasaEntry | null;
	paralelo?: TasaEntry | null;
	euro?: TasaEntry | null;
	promedio?: TasaEntry | null;
}

/** The business's own rate from the sales settings. */
export interface TasaPersonalizada {
	nombre?: string | null;
	valor?: number | null;
}

export const RATE_KEYS = ['oficial', 'paralelo', 'promedio', 'euro'] as const;
export type PublishedRateKey = (typeof RATE_KEYS)[number];
export type RateKey = PublishedRateKey | 'personalizada';

export const RATE_LABELS: Record<PublishedRateKey, string> = {
	oficial: 'Dólar BCV',
	paralelo: 'USDT',
	promedio: 'Promedio (USDT/BCV)',
	euro: 'Euro BCV'
};

export const DEFAULT_CUSTOM_RATE_NAME = 'Mi Tasa';

export function rateUnit(key: string): string {
	return key === 'euro' ? 'Bs/€' : 'Bs/$';
}

function positive(value: unknown): number {
	return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}

/** The average of the two dollar rates when both are above 0, else whichever is. */
function dollarAverage(record: TasaRecord): number {
	const oficial = positive(record.oficial?.promedio);
	const paralelo = positive(record.paralelo?.promedio);
	if (oficial && paralelo) return (oficial + paralelo) / 2;
	return oficial || paralelo;
}

/** The published value of one key, 0 when missing (the rates panel shows "--" for it). */
export function publishedRate(
	record: TasaRecord | null | undefined,
	key: PublishedRateKey
): number {
	if (!record) return 0;
	return key === 'promedio' ? dollarAverage(record) : positive(record[key]?.promedio);
}

/**
 * The rate in force for `key`: the custom rate when chosen and above 0, else the record's
 * value for the key, else the first value above 0 of oficial, promedio, paralelo, euro and
 * the custom rate. 0 means there is no rate: screens show dollars only and ask for one.
 */
export function rateValue(
	record: TasaRecord | null | undefined,
	key: string | null | undefined,
	custom?: TasaPersonalizada | null
): number {
	const customValue = positive(custom?.valor);
	if (key === 'personalizada' && customValue) return customValue;
	if (!record) return customValue;
	if (key === 'oficial' || key === 'paralelo' || key === 'euro' || key === 'promedio') {
		const value = publishedRate(record, key);
		if (value) return value;
	}
	return (
		positive(record.oficial?.promedio) ||
		positive(record.promedio?.promedio) ||
		positive(record.paralelo?.promedio) ||
		positive(record.euro?.promedio) ||
		customValue
	);
}
