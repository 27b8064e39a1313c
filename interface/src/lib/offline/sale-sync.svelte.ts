import { ventasApi, type Payload } from '$lib/core/api';
import { network } from '$lib/core/network';
import { session } from '$lib/core/session';
import { toast, type ToastQueue } from '$lib/core/toast';
import { replayOutcome } from './replay-outcome';
import { whileReplayingAlone } from './replay-lock';
import { saleOwner, sameOwner, type SaleOwner } from './sale-owner';
import { saleQueue, type QueuedSale, type SaleQueue } from './sale-queue';
import { DISCARDED_TEXT, MAX_REJECTIONS, NOTHING_SYNCED_TEXT, syncedText } from './sync-texts';

export interface SaleSyncDeps {
	queue: Pick<SaleQueue, 'list' | 'count' | 'remove' | 'countRetry' | 'onChange'>;
	send: (sale: Payload) => Promise<unknown>;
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
		if (this.pending === 0 || !this.#deps.online()) return;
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
			const outcome = replayOutcome(await this.#send(item));
			switch (outcome) {
				case 'synced':
					await this.#deps.queue.remove(item.id);
					tally.synced += 1;
					break;
				case 'rejected':
					await this.#countRejection(item);
					break;
				case 'failed':
					await this.#deps.queue.countRetry(item.id, { rejected: false });
					tally.failed += 1;
					break;
			}
		}
		return tally;
	}

	/** Resolves to the send's error, or null when the service recorded the sale. */
	#send(item: QueuedSale): Promise<unknown> {
		const sale = { ...item.body, offline_id: item.id, offline_timestamp: item.timestamp };
		return this.#deps.send(sale).then(
			() => null,
			(error: unknown) => error ?? new Error('Send failed')
		);
	}

	async #countRejection(item: QueuedSale): Promise<void> {
		const counted = await this.#deps.queue.countRetry(item.id, { rejected: true });
		if (!counted || counted.rejections < MAX_REJECTIONS) return;
		await this.#deps.queue.remove(item.id);
		this.#deps.notify.error(DISCARDED_TEXT);
	}

	#announce({ synced, failed }: Tally): void {
		if (synced > 0) this.#deps.notify.success(syncedText(synced));
		else if (failed > 0) this.#deps.notify.error(NOTHING_SYNCED_TEXT);
	}
}

export const saleSync = new SaleSync({
	queue: saleQueue,
	send: (sale) => ventasApi.create(sale),
	owner: () => saleOwner(session),
	online: () => network.online,
	notify: toast,
	exclusive: whileReplayingAlone
});
