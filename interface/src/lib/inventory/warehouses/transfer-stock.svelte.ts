import {
	almacenesApi,
	errorMessage,
	type Almacen,
	type TransferCandidateProduct,
	type TransferenciaResult
} from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { parseAmount } from '$lib/ui';
import {
	openingRoute,
	quantityInput,
	routeForItem,
	routeFrom,
	searchItems,
	stockAt,
	transferRequest,
	unitOf
} from './transfer-rules';
import { candidateProductsOf, warehousesOf } from './wire-data';

/** The calls the dialog makes; tests hand in a fake. */
export type TransferCalls = Pick<typeof almacenesApi, 'getTransferCandidates' | 'transferirStock'>;

/** What the opener preselects. */
export interface TransferStart {
	itemId?: string | null;
	fromWarehouseId?: string | null;
}

/** The stock transfer dialog: rebuilt on every opening, emptied on closing. */
export class TransferStockState {
	warehouses = $state<Almacen[]>([]);
	products = $state<TransferCandidateProduct[]>([]);
	loading = $state(false);
	loadError = $state('');
	item = $state<TransferCandidateProduct | null>(null);
	search = $state('');
	from = $state('');
	to = $state('');
	cantidad = $state('');
	nota = $state('');
	error = $state('');
	sending = $state(false);

	readonly results = $derived(searchItems(this.products, this.search));
	readonly stock = $derived(stockAt(this.item, this.from));
	readonly unit = $derived(unitOf(this.item));
	readonly destinations = $derived(this.warehouses.filter((w) => w._id !== this.from));

	#calls: TransferCalls;
	// A later opening makes the answer of an earlier one stale.
	#openings = 0;

	constructor(calls: TransferCalls = almacenesApi) {
		this.#calls = calls;
	}

	async open(start: TransferStart = {}): Promise<void> {
		this.clear();
		const opening = ++this.#openings;
		this.warehouses = [];
		this.products = [];
		this.loadError = '';
		this.loading = true;
		try {
			const { data } = await this.#calls.getTransferCandidates();
			if (opening !== this.#openings) return;
			this.warehouses = warehousesOf(data);
			this.products = candidateProductsOf(data);
			this.#setRoute(openingRoute(this.warehouses, start.fromWarehouseId));
			const item = this.products.find((p) => p._id === start.itemId);
			if (item) {
				this.item = item;
				this.search = item.nombre;
			}
		} catch (error) {
			if (opening === this.#openings)
				this.loadError = errorMessage(error, 'Error al cargar almacenes para transferencia');
		} finally {
			if (opening === this.#openings) this.loading = false;
		}
	}

	choose(item: TransferCandidateProduct): void {
		this.item = item;
		this.search = item.nombre;
		this.#setRoute(routeForItem(item, this.warehouses, { from: this.from, to: this.to }));
	}

	/** The search names the chosen item: typing something else lets it go. */
	searchTyped(): void {
		if (this.item && this.search !== this.item.nombre) this.item = null;
	}

	setSource(from: string): void {
		this.#setRoute(routeFrom(this.warehouses, { from: this.from, to: this.to }, from));
	}

	transferAll(): void {
		this.cantidad = quantityInput(this.stock);
	}

	/** Checks and sends; the answer's `data` on success, null when it did not go through. */
	async submit(): Promise<{ data: TransferenciaResult } | null> {
		if (this.sending) return null;
		const request = transferRequest({
			item: this.item,
			cantidad: parseAmount(this.cantidad),
			from: this.from,
			to: this.to,
			nota: this.nota
		});
		if ('error' in request) {
			this.error = request.error;
			return null;
		}
		this.error = '';
		this.sending = true;
		try {
			const answer = await this.#calls.transferirStock(request.body);
			toast.success(answer.message || 'Transferencia realizada exitosamente');
			return { data: answer.data as TransferenciaResult };
		} catch (error) {
			this.error = errorMessage(error, 'Error al realizar la transferencia');
			toast.error(this.error);
			return null;
		} finally {
			this.sending = false;
		}
	}

	/** What closing forgets; the catalogue stays until the next opening reads it again. */
	clear(): void {
		this.item = null;
		this.search = '';
		this.cantidad = '';
		this.nota = '';
		this.error = '';
	}

	#setRoute(route: { from: string; to: string }): void {
		this.from = route.from;
		this.to = route.to;
	}
}
