import { ApiError, cajasApi, ventasApi, type Payload } from '$lib/core/api';
import { network } from '$lib/core/network';
import { session } from '$lib/core/session';
import { toast, type ToastQueue } from '$lib/core/toast';
import { asCashSession, keepCashSession } from './cash-session-copy';
import { replayOutcome } from './replay-outcome';
import { whileReplayingAlone } from './replay-lock';
import { saleOwner, sameOwner, type SaleOwner } from './sale-owner';
import {
	CASH_OPENING,
	isOpeningBody,
	saleQueue,
	type OpeningBody,
	type QueuedSale,
	type SaleQueue
} from './sale-queue';
import {
	DISCARDED_OPENING_TEXT,
	DISCARDED_TEXT,
	MAX_REJECTIONS,
	NOTHING_SYNCED_TEXT,
	syncedText
} from './sync-texts';

export interface SaleSyncDeps {
	queue: Pick<SaleQueue, 'list' | 'count' | 'remove' | 'countRetry' | 'onChange'>;
	send: (sale: Payload) => Promise<unknown>;
	/** Sends a cash-session opening made without connection; resolves to the answer's `data`. */
	sendOpening: (opening: OpeningBody) => Promise<unknown>;
	/** The session the service holds for a replayed opening (answered 201, or 409 when it had it). */
	openingRecorded: (session: unknown) => void;
	/** The current session's owner; read again before every send. */
	owner: () => SaleOwner | null;
	online: () => boolean;
	notify: Pick<ToastQueue, 'success' | 'error'>;
	exclusive: <T>(work: () => Promise<T>) => Promise<T>;
}

interface Tally {
	synced: number;
	failed: number;
}

/** How one send ended: the error (null when recorded) and the `data` answered with it. */
interface Sent {
	error: unknown;
	data: unknown;
}

/** Sends the sales queued on this device for the current session, one run at a time. */
export class SaleSync {
	/** Queued sales of the current session. */
	pending = $state(0);
	running = $state(false);
	#deps: SaleSyncDeps;
	#run: Promise<void> | null = null;
	#followed: SaleOwner | null = null;
	#counts = 0;

	constructor(deps: SaleSyncDeps) {
		this.#deps = deps;
		deps.queue.onChange(() => void this.refresh());
	}

	/** Sends every queued sale of the current session; a call during a run joins that run. */
	run(): Promise<void> {
		this.#run ??= this.#replayAll().finally(() => (this.#run = null));
		return this.#run;
	}

	/** A new session (start-up, sign-in, sign-out, organization switch): count and send its sales. */
	async follow(owner: SaleOwner | null): Promise<void> {
		if (sameOwner(owner, this.#followed)) return;
		this.#followed = owner;
		await this.refresh();
		if (!owner || !this.#deps.online()) return;
		// A queued opening alone is not counted as pending, but must go as well.
		const queued = await this.#deps.queue.list(owner).catch(() => []);
		if (!queued.length) return;
		// A run still going belongs to the previous session: the new one starts after it.
		await this.#run;
		await this.run();
	}

	async refresh(): Promise<void> {
		const ticket = ++this.#counts;
		const owner = this.#deps.owner();
		// An unreadable store keeps the last count shown; the sales in it stay where they are.
		const count = owner ? await this.#deps.queue.count(owner).catch(() => null) : 0;
		if (count !== null && ticket === this.#counts) this.pending = count;
	}

	async #replayAll(): Promise<void> {
		const owner = this.#deps.owner();
		if (!owner) return;
		this.running = true;
		try {
			this.#announce(await this.#deps.exclusive(() => this.#replay(owner)));
		} catch (error) {
			console.error('[syncVentas] Error:', error);
		} finally {
			this.running = false;
		}
		await this.refresh();
	}

	async #replay(owner: SaleOwner): Promise<Tally> {
		const tally: Tally = { synced: 0, failed: 0 };
		for (const item of await this.#deps.queue.list(owner)) {
			// Signed out or switched mid-run: what is left belongs to another session.
			if (!sameOwner(this.#deps.owner(), owner)) break;
			const opening = item.kind === CASH_OPENING;
			const { error, data } = await this.#send(item);
			const outcome = replayOutcome(error);
			switch (outcome) {
				case 'synced':
					if (opening) this.#deps.openingRecorded(data);
					await this.#deps.queue.remove(item.id);
					if (!opening) tally.synced += 1;
					break;
				case 'rejected':
					await this.#countRejection(item);
					break;
				case 'failed':
					await this.#deps.queue.countRetry(item.id, { rejected: false });
					tally.failed += 1;
					break;
			}
			// The sales behind an opening may belong to its shift: they wait until the service has it.
			if (opening && outcome !== 'synced') break;
		}
		return tally;
	}

	#request(item: QueuedSale): Promise<unknown> {
		const { body } = item;
		if (item.kind !== CASH_OPENING)
			return this.#deps.send({ ...body, offline_id: item.id, offline_timestamp: item.timestamp });
		// The queue lists no opening whose body cannot be read.
		return isOpeningBody(body)
			? this.#deps.sendOpening(body)
			: Promise.reject(new Error('Unreadable opening'));
	}

	#send(item: QueuedSale): Promise<Sent> {
		return this.#request(item).then(
			(data) => ({ error: null, data }),
			(error: unknown) => ({
				error: error ?? new Error('Send failed'),
				data: error instanceof ApiError ? error.data : undefined
			})
		);
	}

	async #countRejection(item: QueuedSale): Promise<void> {
		const counted = await this.#deps.queue.countRetry(item.id, { rejected: true });
		if (!counted || counted.rejections < MAX_REJECTIONS) return;
		await this.#deps.queue.remove(item.id);
		this.#deps.notify.error(item.kind === CASH_OPENING ? DISCARDED_OPENING_TEXT : DISCARDED_TEXT);
	}

	#announce({ synced, failed }: Tally): void {
		if (synced > 0) this.#deps.notify.success(syncedText(synced));
		else if (failed > 0) this.#deps.notify.error(NOTHING_SYNCED_TEXT);
	}
}

export const saleSync = new SaleSync({
	queue: saleQueue,
	send: (sale) => ventasApi.create(sale),
	sendOpening: async (opening) => (await cajasApi.abrirCajaOffline(opening)).data,
	openingRecorded: (data) => {
		const recorded = asCashSession(data);
		if (recorded) keepCashSession(recorded);
	},
	owner: () => saleOwner(session),
	online: () => network.online,
	notify: toast,
	exclusive: whileReplayingAlone
});
