/** Digits a cents-entry field keeps; 12 keep every amount exact in a double. */
const MAX_DIGITS = 12;

/**
 * One key pressed in a cents-entry field: a digit shifts into the cents (1, 12, 123 → 0,01,
 * 0,12, 1,23), Backspace or Delete drops the last digit, anything else changes nothing.
 * Amounts are whole cents; the answer is null when the key is not one the field takes.
 */
export function centsAfterKey(cents: number, key: string): number | null {
	if (/^[0-9]$/.test(key)) {
		const next = cents * 10 + Number(key);
		return String(next).length > MAX_DIGITS ? cents : next;
	}
	if (key === 'Backspace' || key === 'Delete') return Math.floor(cents / 10);
	return null;
}

/** What the field shows: empty for 0, else the amount with two decimals. */
export function centsText(cents: number, format: (amount: number) => string): string {
	return cents === 0 ? '' : format(cents / 100);
}
