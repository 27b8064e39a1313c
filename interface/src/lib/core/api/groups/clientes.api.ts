import { api, type FetchFn } from '../client';
import { buildQuery, enc, type QueryParams } from '../query';
import type { Payload } from '../types/common';

export const clientesApi = {
	list: (params?: QueryParams, f?: FetchFn) => api.get(`/ventas/clientes${buildQuery(params)}`, f),
	metricas: (f?: FetchFn) => api.get('/ventas/clientes/metricas', f),
	updateDatos: (clienteKey: string, body: Payload, f?: FetchFn) =>
		api.patch(`/ventas/clientes/${enc(clienteKey)}/datos`, body, f),
	ventasFiadas: (clienteKey: string, mode = 'pendientes', f?: FetchFn) =>
		api.get(`/ventas/clientes/${enc(clienteKey)}/fiadas?mode=${enc(mode)}`, f),
	crear: (body: Payload, f?: FetchFn) => api.post('/clientes', body, f),
	editar: (clienteKey: string, body: Payload, f?: FetchFn) =>
		api.patch(`/clientes/${enc(clienteKey)}`, body, f),
	eliminar: (clienteKey: string, f?: FetchFn) =>
		api.delete(`/clientes/${enc(clienteKey)}`, undefined, f),
	buscar: (q: string, limit = 10, f?: FetchFn) =>
		api.get(`/clientes/buscar?q=${enc(q)}&limit=${enc(limit)}`, f),
	importar: (clientes: unknown[], f?: FetchFn) => api.post('/clientes/importar', { clientes }, f),
	descuentos: (clienteKey: string, descuentos: unknown, f?: FetchFn) =>
		api.put(`/clientes/key/${enc(clienteKey)}/descuentos`, { descuentos }, f),
	acreditarSaldo: (clienteKey: string, montoUsd: number, f?: FetchFn) =>
		api.post(`/clientes/key/${enc(clienteKey)}/saldo-a-favor`, { monto_usd: montoUsd }, f)
};
