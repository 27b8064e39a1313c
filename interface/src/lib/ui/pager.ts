/** Page numbers around the current one, with `null` marking a gap. */
export function pageWindow(page: number, pages: number, radius = 1): (number | null)[] {
	if (pages <= 0) return [];
	const shown = new Set([1, pages]);
	for (let p = page - radius; p <= page + radius; p++) if (p >= 1 && p <= pages) shown.add(p);
	const sorted = [...shown].sort((a, b) => a - b);
	return sorted.flatMap((p, i) => (i > 0 && p - sorted[i - 1]! > 1 ? [null, p] : [p]));
}
