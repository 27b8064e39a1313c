// The inventory list lives in its address, so back and forward, shared links and the editor's
// way back all restore the same view.
import type { QueryParams } from '$lib/core/api';
import { warehouseQuery } from '$lib/core/frame';

export type SortColumn = 'nombre' | 'categoria';
export type SortOrder = 'asc' | 'desc';
export interface SortState {
	column: SortColumn;
	order: SortOrder;
}
export type ListFilter = 'sin_costo' | 'repetidos';

export const DEFAULT_PER_PAGE = 20;

export interface ListQuery {
	/** Null for none; "all" is the whole organization too. */
	warehouseId: string | null;
	search: string;
	page: number;
	perPage: number;
	sinCosto: boolean;
	repetidos: boolean;
}

function positive(text: string | null, fallback: number): number {
	const n = Number(text);
	return Number.isInteger(n) && n > 0 ? n : fallback;
}

export function listQueryOf(url: URL): ListQuery {
	const q = url.searchParams;
	return {
		warehouseId: warehouseQuery(url),
		search: q.get('search')?.trim() ?? '',
		page: positive(q.get('page'), 1),
		perPage: positive(q.get('per_page'), DEFAULT_PER_PAGE),
		sinCosto: q.get('sin_costo') === '1',
		repetidos: q.get('repetidos') === '1'
	};
}

/** Whether the list covers every product of the organization. */
export const coversAllWarehouses = (q: Pick<ListQuery, 'warehouseId'>): boolean =>
	q.warehouseId === null || q.warehouseId === 'all';

/** The list request's query; empty values are left out by the client. */
export function listParams(q: ListQuery, sort: SortState): QueryParams {
	return {
		warehouse_id: q.warehouseId,
		search: q.search,
		page: q.page,
		per_page: q.perPage,
		sort_by: sort.column,
		sort_order: sort.order,
		sin_costo: q.sinCosto ? 1 : null,
		repetidos: q.repetidos ? 1 : null
	};
}

/** Clicking the active sort column flips it; another column starts ascending. */
export function nextSort(current: SortState, column: SortColumn): SortState {
	if (current.column !== column) return { column, order: 'asc' };
	return { column, order: current.order === 'asc' ? 'desc' : 'asc' };
}

const relative = (url: URL) => `${url.pathname}${url.search}`;

/** The same view with `filter` switched; switching it on starts again at page 1. */
export function toggledFilterHref(url: URL, filter: ListFilter): string {
	const next = new URL(url);
	const q = next.searchParams;
	if (q.get(filter) === '1') q.delete(filter);
	else {
		q.set(filter, '1');
		q.set('page', '1');
	}
	if (q.get('tab') === 'productos') q.delete('tab');
	return relative(next);
}

export function pageHref(url: URL, page: number): string {
	const next = new URL(url);
	next.searchParams.set('page', String(page));
	return relative(next);
}

/** `path` keeping the chosen warehouse. */
export function withWarehouse(path: string, warehouseId: string | null): string {
	return warehouseId
		? `${path}?${new URLSearchParams({ warehouse_id: warehouseId }).toString()}`
		: path;
}

/** The list of one warehouse narrowed by `filter`. */
export function filteredHref(warehouseId: string | null, filter: ListFilter): string {
	const q = new URLSearchParams();
	if (warehouseId) q.set('warehouse_id', warehouseId);
	q.set(filter, '1');
	return `/inventario?${q.toString()}`;
}

/** The editor of one product, told how to come back to this view. */
export function editorHref(id: string, q: ListQuery): string {
	const back = new URLSearchParams();
	if (q.warehouseId) back.set('warehouse_id', q.warehouseId);
	if (q.page > 1) back.set('page', String(q.page));
	if (q.sinCosto) back.set('sin_costo', '1');
	if (q.repetidos) back.set('repetidos', '1');
	const from = encodeURIComponent(`/inventario?${back.toString()}`);
	return `/inventario/editar/${encodeURIComponent(id)}?from=${from}`;
}
