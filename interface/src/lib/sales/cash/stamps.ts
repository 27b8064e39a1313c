// Time stamps of the service, shown in Caracas; a stamp without a zone is UTC.
import { caracasDateTime, caracasTime } from '$lib/core/dates';

/** Milliseconds since 1970; NaN when the stamp cannot be read. */
export function stampMs(stamp: string): number {
	const zoned = /(Z|[+-]\d{2}:?\d{2})$/i.test(stamp) ? stamp : `${stamp}Z`;
	return Date.parse(zoned);
}

/** "17/12/2026, 14:30"; null when the stamp cannot be read. */
export function stampDateTime(stamp: string): string | null {
	const ms = stampMs(stamp);
	return Number.isNaN(ms) ? null : caracasDateTime(new Date(ms).toISOString());
}

/** Hour and minute; empty when the stamp cannot be read. */
export function stampTime(stamp: string): string {
	const ms = stampMs(stamp);
	return Number.isNaN(ms) ? '' : caracasTime(ms);
}
