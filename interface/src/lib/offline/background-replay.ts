/** The background worker's sync tag and message for queued sales. */
export const SYNC_TAG = 'sync-ventas-offline';
export const SYNC_NOW_MESSAGE = { type: 'SYNC_VENTAS_NOW' } as const;

/** Background sync, which the platform's type declarations leave out. */
interface BackgroundSync {
	sync?: { register(tag: string): Promise<void> };
}

/**
 * Asks the background worker to replay the queue: through background sync where the platform
 * has it, else by message. Without a worker nothing happens; the page's own sync still runs.
 */
export async function requestSaleReplay(): Promise<void> {
	try {
		const registration = await globalThis.navigator?.serviceWorker?.getRegistration();
		const sync = (registration as BackgroundSync | undefined)?.sync;
		if (sync) await sync.register(SYNC_TAG);
		else registration?.active?.postMessage(SYNC_NOW_MESSAGE);
	} catch (error) {
		// Best effort only: the page replays the queue when the connection returns.
		console.warn('[requestSaleReplay] Background sync unavailable:', error);
	}
}
