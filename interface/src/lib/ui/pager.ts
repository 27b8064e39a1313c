/** Page numbers around the current one, with `null` marking a gap. */
export function pageWindow(page: number, pages: number, radius = 1): (number | null)[] {
	if (pages <= 0) return [];
	const shown = new Set([1, pages]);
	for (let p = page - radius; p <= page + radius; p++) if (p >= 1 && p <= pages) shown.add(p);
	const sorted = [...shown].sort((a, b) => a - b);
	return sorted.flatMap((p, i) => (i > 0 && p - sorted[i - 1]! > 1 ? [null, p] : [p]));
}

/** "21–40 de 95 productos" for the page shown, with `noun` naming what is listed. */
export function pageSpanText(
	meta: { page: number; per_page: number; total: number },
	noun: string
): string {
	const last = Math.min(meta.page * meta.per_page, meta.total);
	const first = Math.min((meta.page - 1) * meta.per_page + 1, last);
	return `${first}–${last} de ${meta.total} ${noun}`;
}
