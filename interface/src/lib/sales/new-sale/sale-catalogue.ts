// The products, warehouses, rates and settings the point of sale works from, with the copies
// kept on this device for when the service cannot be reached.
import {
	almacenesApi,
	ApiError,
	productosApi,
	tasaApi,
	ventasApi,
	type Almacen,
	type CustomColumn,
	type Envelope,
	type Producto
} from '$lib/core/api';
import type { TasaRecord } from '$lib/core/money';
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { cachedProducts, rememberProducts } from '$lib/inventory/product-cache';
import { productId } from '$lib/inventory/product-record';
import {
	rememberedWarehouses,
	rememberWarehouses
} from '$lib/inventory/warehouses/warehouse-cache';
import { warehousesOf } from '$lib/inventory/warehouses/wire-data';
import { readKeptSalesConfig } from '../config';

/** The first request, as every point of sale makes it. */
export const FIRST_PAGE = 500;
/** Later pages are larger: fewer round trips for big catalogues. */
export const LATER_PAGE = 2500;
/** Beyond this many products the rest is found by asking the service on each search. */
export const LOAD_LIMIT = 25_000;

export interface SaleStartup {
	products: Producto[];
	/** How many products the organization has, as the service counted them. */
	productsTotal: number;
	customColumns: CustomColumn[];
	warehouses: Almacen[];
	rates: TasaRecord | null;
	config: unknown;
	/** The product call was refused for want of a session. */
	unauthorized: boolean;
	/** Which lists came from this device's copies. */
	fromCache: boolean;
}

const members = (data: unknown): Record<string, unknown> =>
	data && typeof data === 'object' && !Array.isArray(data) ? (data as Record<string, unknown>) : {};

export const productsOf = (data: unknown): Producto[] => {
	const list = members(data).products;
	return Array.isArray(list) ? (list as Producto[]) : [];
};

const totalOf = (answer: Envelope, fallback: number): number => {
	const total = answer.meta?.total;
	return typeof total === 'number' && Number.isFinite(total) ? total : fallback;
};

function columnsOf(data: unknown): CustomColumn[] {
	const columns = members(members(data).column_config).custom_columns;
	return Array.isArray(columns) ? (columns as CustomColumn[]) : [];
}

function keptRates(): TasaRecord | null {
	const kept = readItem(STORAGE_KEYS.tasasCache);
	return kept
		? ignoringStorageFailure<TasaRecord | null>(() => JSON.parse(kept) as TasaRecord, null)
		: null;
}

const productList = (page: number, perPage: number) =>
	productosApi.list({ per_page: perPage, page, warehouse_id: 'all' });

/** The four start-up calls at once; each may fail alone and its copy on this device stands in. */
export async function loadSaleStartup(): Promise<SaleStartup> {
	const [products, warehouses, rates, config] = await Promise.allSettled([
		productList(1, FIRST_PAGE),
		almacenesApi.list(),
		tasaApi.get(),
		ventasApi.getConfig()
	]);
	const out: SaleStartup = {
		products: [],
		productsTotal: 0,
		customColumns: [],
		warehouses: [],
		rates: null,
		config: null,
		unauthorized:
			products.status === 'rejected' &&
			products.reason instanceof ApiError &&
			products.reason.status === 401,
		fromCache: false
	};
	if (products.status === 'fulfilled') {
		out.products = productsOf(products.value.data);
		out.productsTotal = totalOf(products.value, out.products.length);
		out.customColumns = columnsOf(products.value.data);
	} else {
		out.products = cachedProducts() ?? [];
		out.productsTotal = out.products.length;
		out.fromCache = true;
	}
	const warehouseList =
		warehouses.status === 'fulfilled' ? warehousesOf(warehouses.value.data) : [];
	if (warehouseList.length) rememberWarehouses(warehouseList);
	out.warehouses = warehouseList.length ? warehouseList : (rememberedWarehouses() ?? []);
	if (rates.status === 'fulfilled' && rates.value.data) {
		out.rates = rates.value.data;
		writeItem(STORAGE_KEYS.tasasCache, JSON.stringify(out.rates));
	} else {
		out.rates = keptRates();
	}
	out.config =
		config.status === 'fulfilled' && config.value.data ? config.value.data : readKeptSalesConfig();
	return out;
}

/**
 * Loads the rest of the catalogue after the first page, page by page, handing each page over as
 * it arrives; stops at the load limit, on a failed page, or when `stopped` says so.
 */
export async function loadRemainingProducts(
	total: number,
	onPage: (products: Producto[]) => void,
	stopped: () => boolean
): Promise<boolean> {
	const wanted = Math.min(total, LOAD_LIMIT);
	const pages = Math.ceil(wanted / LATER_PAGE);
	// Page 1 at the larger size repeats the first request's products; merging by id absorbs it.
	for (let page = 1; page <= pages; page++) {
		if (stopped()) return false;
		try {
			onPage(productsOf((await productList(page, LATER_PAGE)).data));
		} catch {
			return false;
		}
	}
	return total <= LOAD_LIMIT;
}

/** Products matching a search, asked of the service when the catalogue is not all loaded. */
export async function searchCatalogue(
	term: string,
	warehouseId: string | null
): Promise<Producto[]> {
	const answer = await productosApi.list({
		search: term,
		per_page: 50,
		warehouse_id: warehouseId ?? 'all'
	});
	return productsOf(answer.data);
}

/** Keeps the whole catalogue on this device; a part of it would pass for all of it offline. */
export function rememberCatalogue(products: Producto[], complete: boolean): void {
	if (complete && products.length) rememberProducts(products);
}

export interface LoadedCatalogue {
	byId: ReadonlyMap<string, Producto>;
	/** In the service's order; products found later go last. */
	list: Producto[];
}

export const emptyCatalogue = (): LoadedCatalogue => ({ byId: new Map(), list: [] });

/** The loaded products with `found` added, or replaced where already loaded. */
export function mergeProducts(
	loaded: LoadedCatalogue,
	found: readonly Producto[]
): LoadedCatalogue {
	const byId = new Map(loaded.byId);
	const list = [...loaded.list];
	let positions: Map<string, number> | null = null;
	for (const product of found) {
		const id = productId(product);
		if (!id) continue;
		if (byId.has(id)) {
			positions ??= new Map(list.map((p, i) => [productId(p), i]));
			const at = positions.get(id);
			if (at !== undefined) list[at] = product;
		} else {
			list.push(product);
		}
		byId.set(id, product);
	}
	return { byId, list };
}
