// Delayed steps that all stop together when their owner closes.
export class Timers {
	readonly #pending = new Set<ReturnType<typeof setTimeout>>();

	/** Runs `run` after `ms`; answers the timer so one step can be cancelled alone. */
	later(run: () => void, ms: number): ReturnType<typeof setTimeout> {
		const timer = setTimeout(() => {
			this.#pending.delete(timer);
			run();
		}, ms);
		this.#pending.add(timer);
		return timer;
	}

	clear(): void {
		for (const timer of this.#pending) clearTimeout(timer);
		this.#pending.clear();
	}
}
