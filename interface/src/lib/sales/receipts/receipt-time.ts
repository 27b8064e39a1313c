import { caracasDateTime } from '$lib/core/dates';

/** Date and time of a stamp as receipts print them ("17/12/2026", "14:30", Caracas); now when unreadable. */
export function receiptStamp(
	stamp: string | null | undefined,
	now: Date = new Date()
): {
	date: string;
	time: string;
} {
	const shown = caracasDateTime(stamp) ?? caracasDateTime(now.toISOString()) ?? '';
	const [date = '', time = ''] = shown.split(', ');
	return { date, time };
}

/** "17/12/2026  14:30". */
export function receiptDateTime(stamp: string | null | undefined): string {
	const { date, time } = receiptStamp(stamp);
	return `${date}  ${time}`;
}
