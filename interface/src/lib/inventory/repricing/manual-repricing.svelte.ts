import { errorMessage } from '$lib/core/api';
import { rateValue, type TasaPersonalizada, type TasaRecord } from '$lib/core/money';
import { toast } from '$lib/core/toast';
import { isoAt, MANUAL_WAIT_HOURS, waitEnd } from './countdown';
import { previewRows, type PreviewRow } from './preview';
import { readAllProducts } from './read-products';
import type { Clock, RepricingCalls } from './repricing-calls';
import { repricedText } from './repricing-text';
import { ALL_WAREHOUSES, availableAtOf, repricingResultOf, waitOptions } from './repricing-wire';

export interface Preview {
	tasa: string;
	warehouse: string;
	rate: number;
	rows: PreviewRow[];
}

export const NO_RATE = 'No se pudo resolver la tasa seleccionada. Intenta refrescar la página.';
export const NO_PRODUCTS = 'No tienes productos para actualizar precios. Agrega productos primero.';

/** "Actualización Manual de Inventario": preview, confirm once, then wait 6 hours. */
export class ManualRepricing {
	warehouse = $state(ALL_WAREHOUSES);
	tasa = $state('oficial');
	previewing = $state(false);
	applying = $state(false);
	/** The last run's report, shown under the tool. */
	result = $state<string | null>(null);
	/** When the service takes another run (ms since the epoch); null when it does now. */
	availableAt = $state<number | null>(null);
	#preview = $state<Preview | null>(null);

	/** The preview, only while it still shows what the chosen warehouse and rate would do. */
	readonly preview = $derived(
		this.#preview?.tasa === this.tasa && this.#preview.warehouse === this.warehouse
			? this.#preview
			: null
	);

	#calls: Pick<RepricingCalls, 'listProducts' | 'actualizarPrecios'>;
	#clock: Clock;

	constructor(calls: Pick<RepricingCalls, 'listProducts' | 'actualizarPrecios'>, clock: Clock) {
		this.#calls = calls;
		this.#clock = clock;
	}

	/** The wait of the last run the service knows of (`last_price_update`). */
	restore(lastPriceUpdate: string | null): void {
		this.availableAt = waitEnd(lastPriceUpdate, MANUAL_WAIT_HOURS);
	}

	waiting(now: number): boolean {
		return this.availableAt !== null && this.availableAt > now;
	}

	async showPreview(record: TasaRecord | null, custom: TasaPersonalizada | null): Promise<void> {
		if (this.previewing || this.waiting(this.#clock())) return;
		const { tasa, warehouse } = this;
		const rate = rateValue(record, tasa, custom);
		if (!(rate > 0)) {
			toast.error(NO_RATE, { reportable: false });
			return;
		}
		this.previewing = true;
		try {
			const products = await readAllProducts(this.#calls.listProducts, warehouse);
			if (products.length === 0) {
				toast.info(NO_PRODUCTS);
				this.#preview = null;
				return;
			}
			this.#preview = { tasa, warehouse, rate, rows: previewRows(products, rate) };
		} catch (error) {
			toast.error(errorMessage(error, 'Error al cargar productos'));
		} finally {
			this.previewing = false;
		}
	}

	closePreview(): void {
		this.#preview = null;
	}

	/** Applies the shown preview's warehouse and rate on the service. */
	async confirm(): Promise<void> {
		const shown = this.preview;
		if (!shown || this.applying) return;
		this.applying = true;
		try {
			const answer = await this.#calls.actualizarPrecios({
				tasa: shown.tasa,
				warehouse_id: shown.warehouse
			});
			const done = repricingResultOf(answer.data, 'last_price_update');
			const start = done.stamp ?? isoAt(this.#clock());
			this.availableAt = waitEnd(start, MANUAL_WAIT_HOURS);
			this.result = repricedText(done.productos_actualizados, done.tasa_aplicada);
			toast.success(this.result);
			this.#preview = null;
		} catch (error) {
			const availableAt = availableAtOf(error);
			if (availableAt !== null) {
				this.availableAt = availableAt;
				this.#preview = null;
			}
			toast.error(errorMessage(error, 'Error al actualizar precios'), waitOptions(error));
		} finally {
			this.applying = false;
		}
	}
}
