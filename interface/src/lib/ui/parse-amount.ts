/**
 * Reads a typed amount: "," or "." may be the decimal separator; when both occur,
 * the later one is. Returns null for text that is not a number.
 */
export function parseAmount(text: string): number | null {
	const compact = text.trim().replace(/\s/g, '');
	if (!compact) return null;
	const decimalAt = Math.max(compact.lastIndexOf(','), compact.lastIndexOf('.'));
	const normalized =
		decimalAt < 0
			? compact
			: compact.slice(0, decimalAt).replace(/[.,]/g, '') + '.' + compact.slice(decimalAt + 1);
	return /^-?(\d+\.?\d*|\.\d+)$/.test(normalized) ? Number(normalized) : null;
}
