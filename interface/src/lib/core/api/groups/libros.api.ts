import { api, type FetchFn } from '../client';
import { API_PREFIX } from '../config';
import { buildQuery, type QueryParams } from '../query';

export const librosApi = {
	libroVentas: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/ventas/libro${buildQuery(params)}`, f),
	anulacionesVentas: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/ventas/anulaciones${buildQuery(params)}`, f),
	libroCompras: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/compras/libro${buildQuery(params)}`, f),
	anulacionesCompras: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/compras/anulaciones${buildQuery(params)}`, f),
	/** Page-relative address for opening the document; the bridge sends it to the service. */
	libroVentasPdfUrl: (params?: QueryParams) =>
		`${API_PREFIX}/ventas/libro/pdf${buildQuery(params)}`,
	libroComprasPdfUrl: (params?: QueryParams) =>
		`${API_PREFIX}/compras/libro/pdf${buildQuery(params)}`
};
