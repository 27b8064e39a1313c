import { errorMessage } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { rememberAutoSync } from './auto-sync-local';
import { isoAt, TEST_WAIT_HOURS, waitEnd } from './countdown';
import type { Clock, RepricingCalls } from './repricing-calls';
import { syncedText } from './repricing-text';
import {
	availableAtOf,
	configOfAnswer,
	DEFAULT_AUTO_SYNC,
	repricingResultOf,
	waitOptions,
	type AutoSyncConfig
} from './repricing-wire';

/** What the person chooses; the times follow from it. */
export type AutoSyncChoice = Pick<
	AutoSyncConfig,
	'enabled' | 'warehouse_id' | 'tasa' | 'frequency'
>;

const MINUTE_MS = 60_000;

/** "Actualización Automática": settings kept on the service and here, a timer, a test run. */
export class AutoSync {
	config = $state<AutoSyncConfig>({ ...DEFAULT_AUTO_SYNC });
	testing = $state(false);
	result = $state<string | null>(null);
	/** When the service takes another test run (ms since the epoch); null when it does now. */
	testAvailableAt = $state<number | null>(null);
	/** Minutes between the screen's own runs; 0 while switched off. */
	readonly timerMinutes = $derived(this.config.enabled ? this.config.frequency : 0);

	#calls: Pick<RepricingCalls, 'updateAutoSyncSettings' | 'triggerAutoSync'>;
	#clock: Clock;
	// Only the answer to the latest change may replace what the screen shows.
	#saves = 0;

	constructor(
		calls: Pick<RepricingCalls, 'updateAutoSyncSettings' | 'triggerAutoSync'>,
		clock: Clock
	) {
		this.#calls = calls;
		this.#clock = clock;
	}

	/** The settings read on opening; the test's wait restarts from `last_manual_test`. */
	use(config: AutoSyncConfig): void {
		this.config = config;
		this.testAvailableAt = waitEnd(config.last_manual_test, TEST_WAIT_HOURS);
	}

	testWaiting(now: number): boolean {
		return this.testAvailableAt !== null && this.testAvailableAt > now;
	}

	/** Saves a change here and on the service; switching on (or a new frequency) reschedules. */
	change(choice: Partial<AutoSyncChoice>): void {
		const next = { ...this.config, ...choice };
		if (!next.enabled) next.next_sync = null;
		else if (!this.config.enabled || next.frequency !== this.config.frequency)
			next.next_sync = this.#fromNow(next.frequency);
		this.#keep(next);
		void this.#post(next);
	}

	/** Runs every `minutes` (none for 0) while the screen is open; the returned function stops it. */
	startTimer(minutes: number): () => void {
		if (!(minutes > 0)) return () => {};
		const timer = setInterval(() => void this.runScheduled(), minutes * MINUTE_MS);
		return () => clearInterval(timer);
	}

	/** One scheduled run: a refusal is the service's own schedule winning, and is not shown. */
	async runScheduled(): Promise<void> {
		let ranAt: string | null = null;
		try {
			const answer = await this.#calls.triggerAutoSync();
			ranAt = this.#now();
			this.#adoptTestStamp(repricingResultOf(answer.data, 'last_manual_test').stamp);
		} catch (error) {
			console.warn('[autoSync] Error en la sincronización programada:', errorMessage(error, ''));
		}
		this.#keep({
			...this.config,
			last_sync: ranAt ?? this.config.last_sync,
			next_sync: this.#fromNow(this.config.frequency)
		});
	}

	/** "Probar Sincronización": one run now, then 12 hours of wait. */
	async test(): Promise<void> {
		if (this.testing || this.testWaiting(this.#clock())) return;
		this.testing = true;
		try {
			const answer = await this.#calls.triggerAutoSync();
			const done = repricingResultOf(answer.data, 'last_manual_test');
			const now = this.#now();
			this.testAvailableAt = waitEnd(done.stamp ?? now, TEST_WAIT_HOURS);
			this.#keep({ ...this.config, last_sync: now, last_manual_test: done.stamp ?? now });
			this.result = syncedText(done.productos_actualizados, done.tasa_aplicada);
			toast.success(this.result);
		} catch (error) {
			const availableAt = availableAtOf(error);
			if (availableAt !== null) this.testAvailableAt = availableAt;
			toast.error(errorMessage(error, 'Error al conectar con el servidor'), waitOptions(error));
		} finally {
			this.testing = false;
		}
	}

	#keep(config: AutoSyncConfig): void {
		this.config = config;
		rememberAutoSync(config);
	}

	async #post(config: AutoSyncConfig): Promise<void> {
		const save = ++this.#saves;
		try {
			const { enabled, warehouse_id, tasa, frequency } = config;
			const answer = await this.#calls.updateAutoSyncSettings({
				enabled,
				warehouse_id,
				tasa,
				frequency
			});
			const saved = configOfAnswer(answer.data);
			if (!saved || save !== this.#saves) return;
			// Times the service leaves empty keep the ones this screen set.
			this.#keep({
				...saved,
				last_sync: saved.last_sync ?? config.last_sync,
				next_sync: saved.next_sync ?? (saved.enabled ? config.next_sync : null)
			});
			this.#adoptTestStamp(saved.last_manual_test);
		} catch (error) {
			// The local copy stands; the next change or opening tries the service again.
			console.warn('[autoSyncSettings] No se guardó en el servidor:', errorMessage(error, ''));
		}
	}

	#adoptTestStamp(stamp: string | null): void {
		if (stamp) this.testAvailableAt = waitEnd(stamp, TEST_WAIT_HOURS);
	}

	#now(): string {
		return isoAt(this.#clock());
	}

	#fromNow(minutes: number): string {
		return isoAt(this.#clock() + minutes * MINUTE_MS);
	}
}
