// One page of the history as the service answers it, read defensively.
import type { Envelope, PageMeta, SesionCaja } from '$lib/core/api';
import { metaNumber } from '$lib/inventory/warehouses/wire-data';

export const PER_PAGE = 15;

export interface HistorialPage {
	sesiones: SesionCaja[];
	meta: PageMeta;
}

export const EMPTY_PAGE: HistorialPage = {
	sesiones: [],
	meta: { page: 1, per_page: PER_PAGE, total: 0, pages: 0 }
};

/** The page asked for; counts the service leaves out follow from what it sent. */
export function historialPage(answer: Envelope, asked: number): HistorialPage {
	const list = (answer.data as { sesiones?: unknown } | null | undefined)?.sesiones;
	const sesiones = Array.isArray(list) ? (list as SesionCaja[]) : [];
	const perPage = metaNumber(answer.meta, 'per_page') ?? PER_PAGE;
	const total = metaNumber(answer.meta, 'total') ?? (asked - 1) * perPage + sesiones.length;
	return {
		sesiones,
		meta: {
			page: metaNumber(answer.meta, 'page') ?? asked,
			per_page: perPage,
			total,
			pages: metaNumber(answer.meta, 'pages') ?? Math.ceil(total / perPage)
		}
	};
}
