// What a cell of an organization's own column shows.
import type { CustomColumnType } from '$lib/core/api';

export type CustomCell =
	| { kind: 'link'; href: string }
	| { kind: 'qr'; text: string }
	| { kind: 'barcode'; text: string }
	| { kind: 'text'; text: string }
	| { kind: 'empty'; text: string };

const EMPTY_TEXT: Record<CustomColumnType, string> = {
	url: 'Sin URL',
	qr_code: 'Sin QR',
	barcode: 'Sin código',
	date: 'Sin fecha',
	string: 'Sin texto',
	number: 'Sin número'
};

/** The address when it is one a link may open (http or https); anything else is only text. */
export function openableUrl(text: string): string | null {
	try {
		const url = new URL(text);
		return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
	} catch {
		return null;
	}
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

/** "YYYY-MM-DD": the date part of a written date or date-time; a text that is no date stays. */
export function dayText(text: string): string {
	const written = /^(\d{4}-\d{2}-\d{2})(?:$|[T ])/.exec(text);
	if (written) return written[1]!;
	const time = Date.parse(text);
	if (Number.isNaN(time)) return text;
	// Other date texts carry no zone and are read as this device's day.
	const day = new Date(time);
	return `${day.getFullYear()}-${twoDigits(day.getMonth() + 1)}-${twoDigits(day.getDate())}`;
}

/** A stored value: "None" and the empty text mean there is none. */
function valueText(value: unknown): string | null {
	if (typeof value !== 'string' && typeof value !== 'number') return null;
	const text = String(value).trim();
	return text === '' || text === 'None' ? null : text;
}

export function customCell(type: CustomColumnType, value: unknown): CustomCell {
	const text = valueText(value);
	if (text === null) return { kind: 'empty', text: EMPTY_TEXT[type] };
	switch (type) {
		case 'url': {
			const href = openableUrl(text);
			return href ? { kind: 'link', href } : { kind: 'text', text };
		}
		case 'qr_code':
			return { kind: 'qr', text };
		case 'barcode':
			return { kind: 'barcode', text };
		case 'date':
			return { kind: 'text', text: dayText(text) };
		case 'string':
		case 'number':
			return { kind: 'text', text };
	}
}
