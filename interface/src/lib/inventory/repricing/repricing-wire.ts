// The re-pricing calls' answers and the sales settings they need, read defensively.
import { ApiError } from '$lib/core/api';
import { RATE_KEYS, type TasaPersonalizada } from '$lib/core/money';
import type { ToastOptions } from '$lib/core/toast';

/** The automatic re-pricing settings as the service keeps them; times ISO 8601 or null. */
export interface AutoSyncConfig {
	enabled: boolean;
	/** "all" or a warehouse id. */
	warehouse_id: string;
	tasa: string;
	/** Minutes between runs. */
	frequency: number;
	last_sync: string | null;
	next_sync: string | null;
	last_manual_test: string | null;
	last_price_update: string | null;
}

export const ALL_WAREHOUSES = 'all';

/** The choices of "Frecuencia de actualización", in minutes. */
export const FREQUENCIES = [
	{ value: 360, label: 'Cada 6 horas' },
	{ value: 720, label: 'Cada 12 horas' },
	{ value: 1440, label: 'Una vez al día' }
] as const;

export const DEFAULT_AUTO_SYNC: AutoSyncConfig = {
	enabled: false,
	warehouse_id: ALL_WAREHOUSES,
	tasa: 'oficial',
	frequency: FREQUENCIES[0].value,
	last_sync: null,
	next_sync: null,
	last_manual_test: null,
	last_price_update: null
};

const membersOf = (data: unknown): Record<string, unknown> =>
	data && typeof data === 'object' && !Array.isArray(data) ? (data as Record<string, unknown>) : {};

const textOf = (value: unknown): string | null =>
	typeof value === 'string' && value !== '' ? value : null;

const countOf = (value: unknown): number =>
	typeof value === 'number' && Number.isFinite(value) ? value : 0;

/**
 * A frequency the screen offers. The service answers 60 while none was chosen: that shows (and
 * is sent back) as the first choice, since the service takes only the offered ones.
 */
export function offeredFrequency(value: unknown): number {
	return FREQUENCIES.some((f) => f.value === value) ? (value as number) : FREQUENCIES[0].value;
}

/** A settings record from any source; what is missing or of the wrong kind takes the default. */
export function autoSyncConfigOf(value: unknown): AutoSyncConfig {
	const m = membersOf(value);
	return {
		enabled: m.enabled === true,
		warehouse_id: textOf(m.warehouse_id) ?? DEFAULT_AUTO_SYNC.warehouse_id,
		tasa: textOf(m.tasa) ?? DEFAULT_AUTO_SYNC.tasa,
		frequency: offeredFrequency(m.frequency),
		last_sync: textOf(m.last_sync),
		next_sync: textOf(m.next_sync),
		last_manual_test: textOf(m.last_manual_test),
		last_price_update: textOf(m.last_price_update)
	};
}

/** `data.config` of the settings calls; null when the answer has none. */
export function configOfAnswer(data: unknown): AutoSyncConfig | null {
	const config = membersOf(data).config;
	return config && typeof config === 'object' ? autoSyncConfigOf(config) : null;
}

/** What a re-pricing run reports: manual (`last_price_update`) or a sync (`last_manual_test`). */
export interface RepricingResult {
	productos_actualizados: number;
	tasa_aplicada: number;
	/** The moment the service counts its wait from, when it said. */
	stamp: string | null;
}

export function repricingResultOf(data: unknown, stampMember: string): RepricingResult {
	const m = membersOf(data);
	return {
		productos_actualizados: countOf(m.productos_actualizados),
		tasa_aplicada: countOf(m.tasa_aplicada),
		stamp: textOf(m[stampMember])
	};
}

/** For a 429 refusal: when the service takes the call again (`data.disponible_en`), if it said. */
export function availableAtOf(error: unknown): number | null {
	if (!(error instanceof ApiError) || error.status !== 429) return null;
	const when = Date.parse(textOf(membersOf(error.data).disponible_en) ?? '');
	return Number.isNaN(when) ? null : when;
}

/** A refusal while the wait runs is the person's timing, not a fault worth a report. */
export function waitOptions(error: unknown): ToastOptions | undefined {
	return error instanceof ApiError && error.status === 429 ? { reportable: false } : undefined;
}

/** The business's own rate from the sales settings, when it has a value above 0. */
export function customRateOf(settings: unknown): TasaPersonalizada | null {
	const custom = membersOf(membersOf(settings).tasa_personalizada);
	const valor = custom.valor;
	if (typeof valor !== 'number' || !Number.isFinite(valor) || valor <= 0) return null;
	return { nombre: textOf(custom.nombre), valor };
}

/** The sales settings' preferred key when it is one the tools offer, else "oficial". */
export function preferredRateOf(settings: unknown, custom: TasaPersonalizada | null): string {
	const key = membersOf(settings).tasa_preferida;
	if (key === 'personalizada') return custom ? key : 'oficial';
	return RATE_KEYS.some((k) => k === key) ? (key as string) : 'oficial';
}
