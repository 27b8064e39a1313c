// The inventory list before the screen shows: the service's page, else this device's copy.
import { redirect } from '@sveltejs/kit';
import {
	ApiError,
	errorMessage,
	productosApi,
	ventasApi,
	type Almacen,
	type ColumnConfig,
	type Envelope,
	type FetchFn,
	type PageMeta,
	type ProductList,
	type Producto,
	type ValorInventario
} from '$lib/core/api';
import { ignoringStorageFailure, readItem, STORAGE_KEYS } from '$lib/core/storage';
import { worksWithoutInventory } from './business-mode';
import { columnConfigOf } from './columns';
import { listParams, type ListQuery, type SortState } from './list-address';
import { offlinePage } from './offline-list';
import { cachedProducts, isCompleteList, rememberProducts } from './product-cache';
import { rememberedWarehouses } from './warehouses';

/** Reloads the list without leaving the address (sorting, after a delete, "Reintentar"). */
export const INVENTORY_LIST = 'app:inventario-list';

export const LOAD_FAILED = 'Error al cargar el inventario';

export interface InventoryView {
	products: Producto[];
	warehouses: Almacen[];
	config: ColumnConfig;
	/** The warehouse listed; null for the whole organization. */
	warehouseId: string | null;
	warehouseName: string;
	summary: ValorInventario | null;
	meta: PageMeta;
	noInventory: boolean;
	/** The service could not be reached: the products come from this device's copy. */
	offline: boolean;
}

export type InventoryPageData =
	{ view: InventoryView; error: null } | { view: null; error: string };

/** The calls the load makes; tests hand in fakes. */
export interface InventoryCalls {
	list: typeof productosApi.list;
	getConfig: typeof ventasApi.getConfig;
}

const SERVICE_CALLS: InventoryCalls = { list: productosApi.list, getConfig: ventasApi.getConfig };

/** The sales settings the sales screens keep on this device. */
function keptSalesSettings(): unknown {
	const text = readItem(STORAGE_KEYS.ventasConfig);
	return text ? ignoringStorageFailure<unknown>(() => JSON.parse(text), null) : null;
}

function metaOf(meta: Envelope['meta'], q: ListQuery): PageMeta {
	const n = (key: string, fallback: number) => {
		const value = meta?.[key];
		return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
	};
	return {
		page: n('page', q.page),
		per_page: n('per_page', q.perPage),
		total: n('total', 0),
		pages: Math.max(1, n('pages', 1))
	};
}

/** The listed warehouse's name among `warehouses`, else "Almacén". */
const nameOf = (id: string | null, warehouses: readonly Almacen[]): string =>
	warehouses.find((w) => w._id === id)?.nombre || 'Almacén';

function viewOf(answer: Envelope<ProductList>, settings: unknown, q: ListQuery): InventoryView {
	const data = answer.data ?? {};
	const products = data.products ?? data.productos ?? [];
	const warehouses = data.warehouses ?? [];
	const listed = q.warehouseId === 'all' ? null : q.warehouseId;
	const warehouseId = data.selected_warehouse_id ?? listed;
	const warehouseName = data.name_warehouse || nameOf(warehouseId, warehouses);
	return {
		products,
		warehouses,
		config: columnConfigOf(data.column_config),
		warehouseId,
		warehouseName,
		summary: data.valor_inventario ?? null,
		meta: metaOf(answer.meta, q),
		noInventory: worksWithoutInventory(settings),
		offline: false
	};
}

function offlineView(cache: Producto[], q: ListQuery): InventoryView {
	const { products, meta } = offlinePage(cache, q);
	const warehouses = rememberedWarehouses() ?? [];
	const warehouseId = q.warehouseId === 'all' ? null : q.warehouseId;
	return {
		products,
		warehouses,
		config: columnConfigOf(null),
		warehouseId,
		warehouseName: nameOf(warehouseId, warehouses),
		summary: null,
		meta,
		noInventory: worksWithoutInventory(keptSalesSettings()),
		offline: true
	};
}

/**
 * One page of products and the sales settings, asked together. A lost session leaves for the
 * sign-in screen; any other failure shows this device's copy, or the failure when there is none.
 */
export async function loadInventory(
	q: ListQuery,
	sort: SortState,
	fetchFn?: FetchFn,
	calls: InventoryCalls = SERVICE_CALLS
): Promise<InventoryPageData> {
	try {
		const [answer, settings] = await Promise.all([
			calls.list(listParams(q, sort), fetchFn) as Promise<Envelope<ProductList>>,
			calls.getConfig(fetchFn)
		]);
		const view = viewOf(answer, settings.data, q);
		// Without a total nobody can tell the answer is the whole list.
		const total = answer.meta?.total;
		if (typeof total === 'number' && isCompleteList(q, { total }, view.products.length))
			rememberProducts(view.products);
		return { view, error: null };
	} catch (error) {
		if (error instanceof ApiError && error.status === 401) redirect(307, '/auth/login');
		const cache = cachedProducts();
		if (cache) return { view: offlineView(cache, q), error: null };
		return { view: null, error: errorMessage(error, LOAD_FAILED) };
	}
}
