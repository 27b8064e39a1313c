import { ApiError, errorMessage, pedidosApi } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { costHistoryOf, type CostHistory, type StockEntry } from './cost-history';

/** The calls the tab makes; tests hand in fakes. */
export type CostHistoryCalls = Pick<typeof pedidosApi, 'list' | 'remove'>;

export const LOAD_FAILED = 'No se pudo cargar el historial de entradas';

/** The "Historial de Costos" tab: the product's entries, reloaded after each deletion. */
export class CostHistoryState {
	history = $state<CostHistory | null>(null);
	loading = $state(false);
	loadError = $state<string | null>(null);
	/** The entry being deleted. */
	deleting = $state<string | null>(null);

	#calls: CostHistoryCalls;
	#onSignedOut: () => void;
	// A later load (another product, a deletion) makes the answer of an earlier one stale.
	#loads = 0;

	constructor(onSignedOut: () => void, calls: CostHistoryCalls = pedidosApi) {
		this.#calls = calls;
		this.#onSignedOut = onSignedOut;
	}

	async load(productId: string): Promise<void> {
		const load = ++this.#loads;
		this.loading = true;
		this.loadError = null;
		try {
			const answer = await this.#calls.list(productId);
			if (load === this.#loads) this.history = costHistoryOf(answer.data);
		} catch (error) {
			if (load !== this.#loads) return;
			if (error instanceof ApiError && error.status === 401) this.#onSignedOut();
			else this.loadError = LOAD_FAILED;
		} finally {
			if (load === this.#loads) this.loading = false;
		}
	}

	/** Deletes one entry (the service takes its stock back); true when it is gone. */
	async remove(productId: string, entry: StockEntry): Promise<boolean> {
		if (this.deleting || entry.compra_id) return false;
		this.deleting = entry._id;
		try {
			await this.#calls.remove(entry._id);
			toast.success('Entrada eliminada');
		} catch (error) {
			if (error instanceof ApiError && error.status === 401) this.#onSignedOut();
			else toast.error(errorMessage(error, 'Error al eliminar la entrada'));
			return false;
		} finally {
			this.deleting = null;
		}
		await this.load(productId);
		return true;
	}
}
