import { publicRateSeries, tasaApi } from '$lib/core/api';
import type { TasaRecord } from '$lib/core/money';
import { readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { calcRateValue, CALC_RATE_KEYS, type CalcRateKey } from './calc-rates';
import { CLEAR, press, type CalcKey, type CalcState } from './calculator';
import type { Direction } from './converter';
import { mergePastDays, selectedPastDay, type PastDay } from './past-days';

export const CALC_MODES = ['Calcular', 'Convertir', 'Comparar'] as const;
export type CalcMode = (typeof CALC_MODES)[number];

function storedMode(): CalcMode {
	const stored = readItem(STORAGE_KEYS.calcPreferredMode);
	return CALC_MODES.find((mode) => mode === stored) ?? 'Calcular';
}

function cachedRecord(): TasaRecord | null {
	const text = readItem(STORAGE_KEYS.tasasCache);
	if (!text) return null;
	try {
		const parsed: unknown = JSON.parse(text);
		return typeof parsed === 'object' && parsed !== null ? parsed : null;
	} catch {
		// A damaged cache counts as absent, like any storage failure.
		return null;
	}
}

/** Which calculator is open: one at a time across the interface. */
class OpenCalculator {
	owner = $state<symbol | null>(null);
}
// Made on first use: a module without work at load time is left out of the screens that
// import this area without opening a calculator.
let openCalculator: OpenCalculator | undefined;
const opened = () => (openCalculator ??= new OpenCalculator());

/** One calculator's state: mode, rates, the pad and the amounts of Convertir and Comparar. */
export class CalcFabState {
	readonly #id = Symbol('calculadora');
	mode = $state<CalcMode>(storedMode());
	record = $state<TasaRecord | null>(null);
	days = $state<PastDay[]>([]);
	dayIndex = $state(0);
	pad = $state<CalcState>(CLEAR);

	convertCents = $state(0);
	direction = $state<Direction>('toBs');
	convertKey = $state<CalcRateKey>('oficial');
	customText = $state('');

	quotedKey = $state<CalcRateKey>('paralelo');
	compareKey = $state<CalcRateKey>('oficial');
	compareCents = $state(0);

	get open(): boolean {
		return opened().owner === this.#id;
	}

	get pastDay(): PastDay | null {
		return selectedPastDay(this.days, this.dayIndex);
	}

	/** Every calculator rate's value now, with the selected past day applied. */
	get values(): Record<CalcRateKey, number> {
		const entries = CALC_RATE_KEYS.map(
			(key) => [key, calcRateValue(key, this.record, this.customText, this.pastDay)] as const
		);
		return Object.fromEntries(entries) as Record<CalcRateKey, number>;
	}

	setMode(mode: CalcMode): void {
		this.mode = mode;
		writeItem(STORAGE_KEYS.calcPreferredMode, mode);
	}

	show(): void {
		opened().owner = this.#id;
		this.record = cachedRecord();
		void this.#loadRates();
		void this.#loadPastDays();
	}

	close(): void {
		if (this.open) opened().owner = null;
	}

	toggle(): void {
		if (this.open) this.close();
		else this.show();
	}

	press(key: CalcKey): void {
		this.pad = press(this.pad, key);
	}

	/** "Enviar como dólares / bolívares": the amount goes to Convertir in that currency. */
	send(cents: number, currency: 'usd' | 'bs'): void {
		this.convertCents = cents;
		this.direction = currency === 'usd' ? 'toBs' : 'fromBs';
		this.setMode('Convertir');
	}

	/** "Invertir": the other direction, starting from the current result. */
	invert(resultCents: number | null): void {
		this.direction = this.direction === 'toBs' ? 'fromBs' : 'toBs';
		if (resultCents !== null) this.convertCents = resultCents;
	}

	olderDay(): void {
		if (this.dayIndex < this.days.length - 1) this.dayIndex += 1;
	}

	newerDay(): void {
		if (this.dayIndex > 0) this.dayIndex -= 1;
	}

	async #loadRates(): Promise<void> {
		try {
			const answer = await tasaApi.get();
			const record = answer.data as TasaRecord | null | undefined;
			if (record && typeof record === 'object') {
				this.record = record;
				writeItem(STORAGE_KEYS.tasasCache, JSON.stringify(record));
			}
		} catch (error) {
			// The cached record stays on screen; the calculator still works with it.
			console.warn('[CalcFab] No se pudo actualizar la tasa:', error);
		}
	}

	async #loadPastDays(): Promise<void> {
		const { dolares, euros } = await publicRateSeries();
		this.days = mergePastDays(dolares, euros);
		this.dayIndex = 0;
	}
}
