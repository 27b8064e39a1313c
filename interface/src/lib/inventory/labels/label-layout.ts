// Where each QR label sits on the printed sheets.
import { US_LETTER, type Box } from '$lib/core/pdf';

export const LABEL_SHEET = {
	page: US_LETTER,
	margin: 10,
	columns: 2,
	gap: 4,
	labelHeight: 34
} as const;

const { margin, columns, gap, labelHeight } = LABEL_SHEET;

export const LABEL_WIDTH = (LABEL_SHEET.page.width - 2 * margin - (columns - 1) * gap) / columns;
export const ROWS_PER_PAGE = Math.floor(
	(LABEL_SHEET.page.height - 2 * margin + gap) / (labelHeight + gap)
);
const PER_PAGE = ROWS_PER_PAGE * columns;

export interface PlacedLabel<T> {
	item: T;
	box: Box;
}

/** Where each item's label goes, filled row by row, grouped by page. */
export function labelPages<T>(items: readonly T[]): PlacedLabel<T>[][] {
	const pages: PlacedLabel<T>[][] = [];
	let page: PlacedLabel<T>[] = [];
	items.forEach((item, index) => {
		const slot = index % PER_PAGE;
		if (slot === 0) {
			page = [];
			pages.push(page);
		}
		const row = Math.floor(slot / columns);
		const column = slot % columns;
		page.push({
			item,
			box: {
				x: margin + column * (LABEL_WIDTH + gap),
				y: margin + row * (labelHeight + gap),
				width: LABEL_WIDTH,
				height: labelHeight
			}
		});
	});
	return pages;
}
