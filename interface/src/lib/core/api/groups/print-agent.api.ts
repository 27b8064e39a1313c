/** The local print agent: plain HTTP on the loopback interface, no credentials. */
export const PRINT_AGENT_URL = 'http://127.0.0.1:3001';

const HEALTH_TIMEOUT_MS = 5_000;
const PROBE_TIMEOUT_MS = 2_000;
const PRINT_TIMEOUT_MS = 20_000;

function healthUrl(printer?: string): string {
	return `${PRINT_AGENT_URL}/health${printer ? `?printer=${encodeURIComponent(printer)}` : ''}`;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export const printAgentApi = {
	health: async (printer?: string): Promise<unknown> => {
		const response = await fetch(healthUrl(printer), {
			signal: AbortSignal.timeout(HEALTH_TIMEOUT_MS)
		});
		return response.json();
	},
	/** True once the agent answers 2xx; false when the deadline passes first. Asks at least once. */
	waitReady: async (timeoutMs = 20_000, intervalMs = 1_000, printer?: string): Promise<boolean> => {
		const deadline = Date.now() + timeoutMs;
		for (;;) {
			const ready = await fetch(healthUrl(printer), {
				signal: AbortSignal.timeout(PROBE_TIMEOUT_MS)
			})
				.then((response) => response.ok)
				.catch(() => false);
			if (ready) return true;
			if (Date.now() + intervalMs >= deadline) return false;
			await pause(intervalMs);
		}
	},
	printTicket: async (payload: unknown): Promise<unknown> => {
		const response = await fetch(`${PRINT_AGENT_URL}/print/ticket`, {
			method: 'POST',
			headers: { 'Content-Type': 'application/json' },
			body: JSON.stringify(payload),
			signal: AbortSignal.timeout(PRINT_TIMEOUT_MS)
		});
		return response.json();
	}
};
