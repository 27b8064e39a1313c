/** Today's date in Caracas as year, month and day of two digits, for file names. */
export function caracasDate(now: Date = new Date()): { year: string; month: string; day: string } {
	const parts = new Intl.DateTimeFormat('en-US', {
		timeZone: 'America/Caracas',
		year: 'numeric',
		month: '2-digit',
		day: '2-digit'
	}).formatToParts(now);
	const part = (type: Intl.DateTimeFormatPartTypes) =>
		parts.find((item) => item.type === type)?.value ?? '';
	return { year: part('year'), month: part('month'), day: part('day') };
}
