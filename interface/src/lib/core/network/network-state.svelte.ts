// Whether the device is online, the short "En línea" notice after a return, and the work
// that must run whenever the connection comes back (sale sync, forced offline download).

const BACK_ONLINE_MS = 2500;

type ReconnectHook = () => unknown;

export class NetworkState {
	online = $state(true);
	/** True for a short while after the connection came back. */
	backOnline = $state(false);
	#hooks: ReconnectHook[] = [];
	#timer: ReturnType<typeof setTimeout> | undefined;

	constructor(events?: EventTarget, initiallyOnline = true) {
		this.online = initiallyOnline;
		events?.addEventListener('online', () => this.#cameOnline());
		events?.addEventListener('offline', () => this.#wentOffline());
	}

	/** Runs `hook` on every return of the connection; the answer stops it. */
	onReconnect(hook: ReconnectHook): () => void {
		this.#hooks.push(hook);
		return () => {
			this.#hooks = this.#hooks.filter((h) => h !== hook);
		};
	}

	#wentOffline(): void {
		clearTimeout(this.#timer);
		this.online = false;
		this.backOnline = false;
	}

	#cameOnline(): void {
		if (this.online) return;
		this.online = true;
		this.backOnline = true;
		clearTimeout(this.#timer);
		this.#timer = setTimeout(() => (this.backOnline = false), BACK_ONLINE_MS);
		for (const hook of this.#hooks) void runHook(hook);
	}
}

// One failing hook must not keep the others from running.
async function runHook(hook: ReconnectHook): Promise<void> {
	try {
		await hook();
	} catch (error) {
		console.error('[network] Reconnect task failed:', error);
	}
}

export const network = new NetworkState(globalThis.window, globalThis.navigator?.onLine !== false);

export const onReconnect = (hook: ReconnectHook) => network.onReconnect(hook);
