// Moments of a shift as the audit shows them: in Caracas, whatever zone the device is set to.
import { caracasDateTime } from '$lib/core/dates';

const ZONED = /(?:Z|[+-]\d{2}:?\d{2})$/i;
const LOCAL_STAMP = /^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}/;

/** A date-time without zone is UTC on the wire; the platform would read it as local time. */
export function asUtc(stamp: string): string {
	const text = stamp.trim();
	return LOCAL_STAMP.test(text) && !ZONED.test(text) ? `${text.replace(' ', 'T')}Z` : text;
}

/** "17/12/2026, 14:30" in Caracas; null for a missing or unreadable stamp. */
export const auditDateTime = (stamp: string | null | undefined): string | null =>
	stamp ? caracasDateTime(asUtc(stamp)) : null;
