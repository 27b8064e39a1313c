// The rate selectors of the price block and the cost block.
import { caracasDateTime } from '$lib/core/dates';
import {
	DEFAULT_CUSTOM_RATE_NAME,
	formatNumber,
	publishedRate,
	RATE_KEYS,
	RATE_LABELS,
	rateUnit,
	rateValue,
	type RateKey,
	type TasaPersonalizada,
	type TasaRecord
} from '$lib/core/money';

/** What the editor reads of the sales settings. */
export interface EditorSettings {
	tasa_preferida?: string | null;
	iva_default_pct?: number | null;
	tasa_personalizada?: TasaPersonalizada | null;
}

export interface RateChoice {
	key: RateKey;
	label: string;
}

// The editor writes the official dollar without the accent the rates screens use.
const EDITOR_LABELS: Record<(typeof RATE_KEYS)[number], string> = {
	...RATE_LABELS,
	oficial: 'Dolar BCV'
};

const customValue = (custom?: TasaPersonalizada | null): number =>
	typeof custom?.valor === 'number' && custom.valor > 0 ? custom.valor : 0;

/** The rates the answer has a value for, then the organization's own rate when it has one. */
export function rateChoices(
	record: TasaRecord | null | undefined,
	custom?: TasaPersonalizada | null
): RateChoice[] {
	const choices: RateChoice[] = RATE_KEYS.filter((key) => publishedRate(record, key) > 0).map(
		(key) => ({ key, label: EDITOR_LABELS[key] })
	);
	if (customValue(custom)) {
		choices.push({
			key: 'personalizada',
			label: custom?.nombre?.trim() || DEFAULT_CUSTOM_RATE_NAME
		});
	}
	return choices;
}

/** Both selectors start on the preferred rate when it is offered, else on `oficial`. */
export function startingRateKey(
	choices: readonly RateChoice[],
	preferred: string | null | undefined
): RateKey {
	return choices.find((choice) => choice.key === preferred)?.key ?? 'oficial';
}

/** Bolívares per dollar for a selector's key, by the rate-in-force rule; 0 means no rate. */
export function formRate(
	record: TasaRecord | null | undefined,
	key: RateKey,
	custom?: TasaPersonalizada | null
): number {
	return rateValue(record, key, custom);
}

/** The note beside a selector: "36,50 Bs/$" with the publication time, or "No disponible". */
export function rateNote(
	record: TasaRecord | null | undefined,
	key: RateKey,
	custom?: TasaPersonalizada | null
): { text: string; fecha: string | null } {
	const rate = formRate(record, key, custom);
	if (!rate) return { text: 'No disponible', fecha: null };
	const stamp = key === 'personalizada' ? null : record?.[key]?.fecha;
	return { text: `${formatNumber(rate)} ${rateUnit(key)}`, fecha: caracasDateTime(stamp) };
}

/** Where the link "Configura tu Tasa Personalizada aquí →" leads. */
export const customRateLink = (restaurant: boolean): string =>
	restaurant ? '/food/configuracion' : '/ventas/configuracion';
