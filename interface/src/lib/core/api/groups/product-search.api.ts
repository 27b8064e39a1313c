import { api, type FetchFn } from '../client';
import { enc, formPairs, type QueryParams } from '../query';

export interface BarcodeColumns {
	has_barcode_columns: boolean;
	barcode_columns: unknown[];
	count: number;
}

export interface CustomColumns {
	success: boolean;
	columns: unknown[];
}

/** For lookups that feed suggestions: any failure yields the fixed empty answer. */
async function dataOr<T>(call: Promise<{ data?: unknown }>, empty: T): Promise<T> {
	try {
		return ((await call).data as T | undefined) ?? empty;
	} catch {
		return empty;
	}
}

export const productSearchApi = {
	search: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/productos/buscar?${formPairs(params)}`, f),
	autocompleteNombres: (q: string, f?: FetchFn) =>
		dataOr<unknown[]>(api.get(`/productos/autocomplete/nombres?q=${enc(q)}`, f), []),
	autocompleteCaracteristicas: (q: string, f?: FetchFn) =>
		dataOr<unknown[]>(api.get(`/productos/autocomplete/caracteristicas?q=${enc(q)}`, f), []),
	checkBarcodeColumns: (f?: FetchFn) =>
		dataOr<BarcodeColumns>(api.get('/productos/check-barcode-columns', f), {
			has_barcode_columns: false,
			barcode_columns: [],
			count: 0
		}),
	getCustomColumns: (f?: FetchFn) =>
		dataOr<CustomColumns>(api.get('/productos/custom-columns', f), { success: false, columns: [] })
};
