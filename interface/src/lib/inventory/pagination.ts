import type { PageMeta } from '$lib/core/api';

/** "21–40 de 95 productos" for the page shown. */
export function pageSpanText(meta: PageMeta): string {
	const first = (meta.page - 1) * meta.per_page + 1;
	const last = Math.min(meta.page * meta.per_page, meta.total);
	return `${first}–${last} de ${meta.total} productos`;
}
