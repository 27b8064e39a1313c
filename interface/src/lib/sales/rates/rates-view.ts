import { caracasDateTime } from '$lib/core/dates';
import {
	DEFAULT_CUSTOM_RATE_NAME,
	formatNumber,
	publishedRate,
	RATE_KEYS,
	RATE_LABELS,
	rateUnit,
	type TasaPersonalizada,
	type TasaRecord
} from '$lib/core/money';

export interface RateRow {
	key: string;
	label: string;
	value: string;
	unit: string;
}

/** The panel's rows: the four published keys ("--" and no unit when missing), then the own rate. */
export function rateRows(record: TasaRecord | null, custom?: TasaPersonalizada | null): RateRow[] {
	const rows: RateRow[] = RATE_KEYS.map((key) => {
		const value = publishedRate(record, key);
		return {
			key,
			label: RATE_LABELS[key],
			value: value ? formatNumber(value) : '--',
			unit: value ? rateUnit(key) : ''
		};
	});
	if (custom && typeof custom.valor === 'number' && custom.valor > 0) {
		rows.push({
			key: 'personalizada',
			label: custom.nombre || DEFAULT_CUSTOM_RATE_NAME,
			value: formatNumber(custom.valor),
			unit: rateUnit('personalizada')
		});
	}
	return rows;
}

/** "{date}, {hh:mm}" of the official rate's publication, else the market rate's; null without one. */
export function updatedAt(record: TasaRecord | null): string | null {
	const stamp = record?.oficial?.fecha ?? record?.paralelo?.fecha;
	return caracasDateTime(stamp);
}
