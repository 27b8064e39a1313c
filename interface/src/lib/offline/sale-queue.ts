import type { AperturaCaja } from '$lib/core/api';
import { idbStore, type IdbStore } from '$lib/core/storage';
import { requestSaleReplay } from './background-replay';
import type { SaleOwner } from './sale-owner';

/** The sale request as the point of sale would have sent it, with its idempotency id. */
export type SaleBody = Record<string, unknown> & { offline_id: string };

/** A cash-session opening made without connection, queued beside the sales of its shift. */
export type OpeningBody = AperturaCaja & { offline_id: string };

/** The kind of a queued record that is not a sale (records without a kind are sales). */
export const CASH_OPENING = 'apertura_caja';

/** A sale (or a cash-session opening) waiting to be sent; its `id` is the body's `offline_id`. */
export interface QueuedSale extends SaleOwner {
	id: string;
	kind?: typeof CASH_OPENING;
	/** Milliseconds since 1970 when it was queued. */
	timestamp: number;
	body: Record<string, unknown>;
	/** Sends that did not record it, whatever the reason. */
	retries: number;
	/** Of those, the answers that refused its data (400, 422): only these may discard it. */
	rejections: number;
}

const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';
const isCount = (value: unknown): value is number => Number.isInteger(value) && Number(value) >= 0;
const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

const isAmount = (value: unknown): boolean => typeof value === 'number' && Number.isFinite(value);

/** Whether a queued body reads as a cash-session opening. */
export function isOpeningBody(value: unknown): value is OpeningBody {
	if (!isRecord(value)) return false;
	const { warehouse_id, monto_inicial, offline_id } = value;
	return (
		(warehouse_id === null || isText(warehouse_id)) &&
		isRecord(monto_inicial) &&
		isAmount(monto_inicial.usd) &&
		isAmount(monto_inicial.bs) &&
		isText(offline_id)
	);
}

function isQueuedSale(value: unknown): value is QueuedSale {
	if (!isRecord(value)) return false;
	const { id, kind, timestamp, body, retries, rejections, org_id, user_id } = value;
	return (
		isText(id) &&
		(kind === undefined || (kind === CASH_OPENING && isOpeningBody(body))) &&
		Number.isFinite(timestamp) &&
		isRecord(body) &&
		isCount(retries) &&
		isCount(rejections) &&
		isText(org_id) &&
		isText(user_id)
	);
}

const sendingRank = (item: QueuedSale): number => (item.kind === CASH_OPENING ? 0 : 1);

/** Carries "the queue changed" between the tabs of this device. */
export const QUEUE_CHANNEL = 'negova-ventas-offline';

/** The queue of sales made without a connection, one record per sale. */
export class SaleQueue {
	#store: IdbStore;
	#channel: BroadcastChannel | undefined;
	#listeners = new Set<() => void>();

	/** With a `channel`, changes made in other tabs reach this queue's listeners too. */
	constructor(store: IdbStore, channel?: BroadcastChannel) {
		this.#store = store;
		this.#channel = channel;
		channel?.addEventListener('message', () => this.#tell());
	}

	/** Stores the sale and reads it back; rejects when it is not there to be sent later. */
	async enqueue(body: SaleBody, owner: SaleOwner, kind?: typeof CASH_OPENING): Promise<void> {
		const item: QueuedSale = {
			id: body.offline_id,
			...(kind ? { kind } : {}),
			timestamp: Date.now(),
			body,
			retries: 0,
			rejections: 0,
			org_id: owner.org_id,
			user_id: owner.user_id
		};
		if (!isQueuedSale(item)) throw new Error('A queued sale needs an offline_id and its owner');
		await this.#store.put(item);
		const stored = await this.#store.get(item.id);
		if (!isQueuedSale(stored) || stored.timestamp !== item.timestamp)
			throw new Error(`Queued sale ${item.id} was not found after writing it`);
		this.#changed();
	}

	/**
	 * The owner's records, cash-session openings first (their sales name the shift), then oldest
	 * first. A record that cannot be read is left out and left alone: the others still go, and
	 * nothing is deleted.
	 */
	async list(owner: SaleOwner): Promise<QueuedSale[]> {
		return (await this.#store.list())
			.filter(isQueuedSale)
			.filter((item) => item.org_id === owner.org_id && item.user_id === owner.user_id)
			.sort((a, b) => sendingRank(a) - sendingRank(b) || a.timestamp - b.timestamp);
	}

	/** The owner's queued sales (openings are not counted). */
	async count(owner: SaleOwner): Promise<number> {
		return (await this.list(owner)).filter((item) => item.kind === undefined).length;
	}

	/** Whether the record `id` is still waiting to be sent. */
	async holds(id: string): Promise<boolean> {
		return isQueuedSale(await this.#store.get(id));
	}

	async remove(id: string): Promise<void> {
		await this.#store.delete(id);
		this.#changed();
	}

	/** Counts one more failed send (a refusal of its data when `rejected`); null when gone. */
	async countRetry(id: string, { rejected }: { rejected: boolean }): Promise<QueuedSale | null> {
		const item = await this.#store.get(id);
		if (!isQueuedSale(item)) return null;
		const counted = {
			...item,
			retries: item.retries + 1,
			rejections: item.rejections + (rejected ? 1 : 0)
		};
		await this.#store.put(counted);
		this.#changed();
		return counted;
	}

	/** Calls `listener` after every change; the answer stops it. */
	onChange(listener: () => void): () => void {
		this.#listeners.add(listener);
		return () => this.#listeners.delete(listener);
	}

	#changed(): void {
		this.#tell();
		this.#channel?.postMessage('changed');
	}

	#tell(): void {
		for (const listener of this.#listeners) listener();
	}
}

export const saleQueue = new SaleQueue(
	idbStore('ventas_offline'),
	typeof BroadcastChannel === 'function' ? new BroadcastChannel(QUEUE_CHANNEL) : undefined
);

/**
 * Keeps a sale that could not reach the service, to be sent when the connection returns, and
 * asks the background worker to try. Rejects when the sale could not be stored on this device.
 */
export async function enqueueSale(body: SaleBody, owner: SaleOwner): Promise<void> {
	await saleQueue.enqueue(body, owner);
	void requestSaleReplay();
}

/**
 * Keeps a cash-session opening made without connection, to be sent before the queued sales.
 * Rejects when it could not be stored on this device.
 */
export async function enqueueCashOpening(body: OpeningBody, owner: SaleOwner): Promise<void> {
	await saleQueue.enqueue({ ...body }, owner, CASH_OPENING);
	void requestSaleReplay();
}

/** Whether the opening of the session `id` made without connection still waits to be sent. */
export function cashOpeningQueued(id: string): Promise<boolean> {
	return saleQueue.holds(id);
}
