// The product table draws a window of its rows: thousands of rows in the page would make every
// keystroke of the search slow, and nobody scrolls through them.
export const ROWS_PER_STEP = 10;

export function shownRows<T>(rows: readonly T[], limit: number): { visible: T[]; hidden: number } {
	return { visible: rows.slice(0, limit), hidden: Math.max(0, rows.length - limit) };
}
