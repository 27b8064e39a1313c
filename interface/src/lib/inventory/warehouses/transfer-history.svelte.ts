import { almacenesApi, errorMessage, type Transferencia } from '$lib/core/api';
import { HISTORY_PAGE_SIZE } from './transfer-history';
import { metaNumber, transfersOf } from './wire-data';

export type HistoryCalls = Pick<typeof almacenesApi, 'getHistorialTransferencias'>;

/** The transfer history, newest first, read a page at a time. */
export class TransferHistoryState {
	rows = $state<Transferencia[]>([]);
	total = $state(0);
	loading = $state(false);
	error = $state('');

	readonly more = $derived(this.rows.length < this.total);

	#calls: HistoryCalls;
	// Opening again while a page is on its way makes that page stale.
	#reads = 0;

	constructor(calls: HistoryCalls = almacenesApi) {
		this.#calls = calls;
	}

	/** From the newest transfer again. */
	reload(): Promise<void> {
		this.rows = [];
		this.total = 0;
		return this.#read(0);
	}

	loadMore(): Promise<void> {
		return this.loading ? Promise.resolve() : this.#read(this.rows.length);
	}

	async #read(skip: number): Promise<void> {
		const read = ++this.#reads;
		this.loading = true;
		this.error = '';
		try {
			const answer = await this.#calls.getHistorialTransferencias(HISTORY_PAGE_SIZE, skip);
			if (read !== this.#reads) return;
			const page = transfersOf(answer.data);
			this.rows = [...this.rows, ...page];
			// Without a total, a full page suggests there may be more.
			this.total =
				metaNumber(answer.meta, 'total') ??
				this.rows.length + (page.length === HISTORY_PAGE_SIZE ? 1 : 0);
		} catch (error) {
			if (read === this.#reads)
				this.error = errorMessage(error, 'Error al cargar el historial de transferencias');
		} finally {
			if (read === this.#reads) this.loading = false;
		}
	}
}
