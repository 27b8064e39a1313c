import { ApiError, type Almacen } from '$lib/core/api';
import type { TasaPersonalizada } from '$lib/core/money';
import { readWarehouseList } from '../warehouses/warehouse-list';
import { rememberAutoSync, rememberedAutoSync } from './auto-sync-local';
import { AutoSync } from './auto-sync.svelte';
import { ManualRepricing } from './manual-repricing.svelte';
import { SERVICE_CALLS, type Clock, type RepricingCalls } from './repricing-calls';
import { initialWarehouse } from './repricing-options';
import {
	ALL_WAREHOUSES,
	configOfAnswer,
	customRateOf,
	DEFAULT_AUTO_SYNC,
	preferredRateOf,
	type AutoSyncConfig
} from './repricing-wire';

const signedOut = (reason: unknown) => reason instanceof ApiError && reason.status === 401;

/** The inventory's two re-pricing tools, with what both need: warehouses, own rate, a clock. */
export class RepricingScreen {
	loading = $state(true);
	warehouses = $state<Almacen[]>([]);
	custom = $state<TasaPersonalizada | null>(null);
	/** Ticks every second while the screen is open: the countdowns read it. */
	now = $state(0);
	readonly manual: ManualRepricing;
	readonly auto: AutoSync;

	#calls: RepricingCalls;
	#clock: Clock;
	#onSignedOut: () => void;

	constructor(
		onSignedOut: () => void,
		calls: RepricingCalls = SERVICE_CALLS,
		clock: Clock = Date.now
	) {
		this.#calls = calls;
		this.#clock = clock;
		this.#onSignedOut = onSignedOut;
		this.now = clock();
		this.manual = new ManualRepricing(calls, clock);
		this.auto = new AutoSync(calls, clock);
	}

	tick(): void {
		this.now = this.#clock();
	}

	/**
	 * Warehouses, sales settings and automatic settings together; each may fail on its own.
	 * `smallShop` is asked once they answered: the session may still be settling on opening.
	 */
	async load(smallShop: () => boolean): Promise<void> {
		this.loading = true;
		const [list, settings, sync] = await Promise.allSettled([
			readWarehouseList({ list: this.#calls.listWarehouses }),
			this.#calls.getSalesSettings(),
			this.#calls.getAutoSyncSettings()
		]);
		const lost =
			(list.status === 'fulfilled' && list.value === 'signed-out') ||
			[settings, sync].some((r) => r.status === 'rejected' && signedOut(r.reason));
		if (lost) {
			this.#onSignedOut();
			return;
		}
		this.warehouses =
			list.status === 'fulfilled' && list.value !== 'signed-out' ? list.value.warehouses : [];
		const salesSettings = settings.status === 'fulfilled' ? settings.value.data : null;
		this.custom = customRateOf(salesSettings);
		this.manual.tasa = preferredRateOf(salesSettings, this.custom);
		const warehouse = initialWarehouse(smallShop(), this.warehouses);
		this.manual.warehouse = warehouse;
		const config = this.#syncConfig(sync);
		// With one warehouse, "all" is that one: show it as the tools' common choice.
		if (config.warehouse_id === ALL_WAREHOUSES) config.warehouse_id = warehouse;
		this.manual.restore(config.last_price_update);
		this.auto.use(config);
		this.loading = false;
	}

	/** The service's settings (kept here too), else this device's copy, else the defaults. */
	#syncConfig(sync: PromiseSettledResult<{ data?: unknown }>): AutoSyncConfig {
		const fromService = sync.status === 'fulfilled' ? configOfAnswer(sync.value.data) : null;
		if (fromService) {
			rememberAutoSync(fromService);
			return fromService;
		}
		return rememberedAutoSync() ?? { ...DEFAULT_AUTO_SYNC };
	}
}
