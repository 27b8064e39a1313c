/** Held by whoever replays the queue: another tab, or later the background worker. */
export const REPLAY_LOCK = 'negova-ventas-offline-replay';

/** Runs `work` once no other tab or worker is replaying; directly where there are no locks. */
export async function whileReplayingAlone<T>(work: () => Promise<T>): Promise<T> {
	const locks = globalThis.navigator?.locks;
	return locks ? await locks.request(REPLAY_LOCK, () => work()) : work();
}
