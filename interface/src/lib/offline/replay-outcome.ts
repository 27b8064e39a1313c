import { ApiError } from '$lib/core/api';

/**
 * What one send of a queued sale means for it: recorded (now, or before: 409), refused for its
 * data, or not answered usefully (no answer, 5xx, a session or rights problem) and kept.
 */
export type ReplayOutcome = 'synced' | 'rejected' | 'failed';

/** The outcome of a send that ended with `error` (null: it succeeded). */
export function replayOutcome(error: unknown): ReplayOutcome {
	if (error === null) return 'synced';
	if (!(error instanceof ApiError)) return 'failed';
	const { status } = error;
	if ((status >= 200 && status < 300) || status === 409) return 'synced';
	return status === 400 || status === 422 ? 'rejected' : 'failed';
}
