// The waits after a re-pricing run: 6 hours after a manual one, 12 after a test sync.

const HOUR_MS = 3_600_000;

export const MANUAL_WAIT_HOURS = 6;
export const TEST_WAIT_HOURS = 12;

/** A moment (ms since the epoch) as the service writes times. */
export const isoAt = (ms: number): string => new Date(ms).toISOString();

/** When a wait that began at `stamp` ends (ms since the epoch); null without a readable stamp. */
export function waitEnd(stamp: string | null | undefined, hours: number): number | null {
	const start = stamp ? Date.parse(stamp) : Number.NaN;
	return Number.isNaN(start) ? null : start + hours * HOUR_MS;
}

/** "Disponible en 5h 59m", or "Disponible en 59m 59s" under an hour; null once the wait is over. */
export function countdownText(end: number | null, now: number): string | null {
	if (end === null || end <= now) return null;
	const seconds = Math.ceil((end - now) / 1000);
	const h = Math.floor(seconds / 3600);
	const m = Math.floor((seconds % 3600) / 60);
	const s = seconds % 60;
	return `Disponible en ${h > 0 ? `${h}h ${m}m` : `${m}m ${s}s`}`;
}
