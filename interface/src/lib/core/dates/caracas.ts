// Business days and times are shown in Caracas, whatever zone the device is set to.
const ZONE = 'America/Caracas';
const dayFormat = new Intl.DateTimeFormat('en-CA', {
	timeZone: ZONE,
	year: 'numeric',
	month: '2-digit',
	day: '2-digit'
});
const stampFormat = new Intl.DateTimeFormat('es-VE', {
	timeZone: ZONE,
	day: '2-digit',
	month: '2-digit',
	year: 'numeric',
	hour: '2-digit',
	minute: '2-digit',
	hourCycle: 'h23'
});
const timeFormat = new Intl.DateTimeFormat('es-VE', {
	timeZone: ZONE,
	hour: '2-digit',
	minute: '2-digit'
});

/** The Caracas day of `now` as "YYYY-MM-DD": file names, the latest day a date field takes. */
export const caracasDay = (now: Date = new Date()): string => dayFormat.format(now);

/** "17/12/2026, 14:30" in Caracas; null for a missing or unreadable time stamp. */
export function caracasDateTime(stamp: string | null | undefined): string | null {
	const when = stamp ? new Date(stamp) : null;
	return when && !Number.isNaN(when.getTime()) ? stampFormat.format(when) : null;
}

/** Hour and minute in Caracas ("02:30 p. m."), for a time in milliseconds. */
export const caracasTime = (ms: number): string => timeFormat.format(new Date(ms));
