import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

export const cajasApi = {
	getSessionActivaOrg: (f?: FetchFn) => api.get('/cajas/session-activa-org', f),
	getSessionActiva: (warehouseId: string, f?: FetchFn) =>
		api.get(`/cajas/session-activa?warehouse_id=${enc(warehouseId)}`, f),
	abrirCaja: (warehouseId: string | null, montoInicial: unknown, f?: FetchFn) =>
		api.post('/cajas/apertura', { warehouse_id: warehouseId, monto_inicial: montoInicial }, f),
	getResumenCierre: (sessionId: string, f?: FetchFn) =>
		api.get(`/cajas/resumen-cierre/${enc(sessionId)}`, f),
	registrarEgreso: (body: Payload, f?: FetchFn) => api.post('/cajas/egreso', body, f),
	registrarIngreso: (body: Payload, f?: FetchFn) => api.post('/cajas/ingreso', body, f),
	cerrarCaja: (body: Payload, f?: FetchFn) => api.post('/cajas/cierre', body, f),
	getHistorial: (warehouseId?: string | null, page = 1, perPage = 10, f?: FetchFn) =>
		api.get(
			`/cajas/historial?page=${enc(page)}&per_page=${enc(perPage)}` +
				(warehouseId ? `&warehouse_id=${enc(warehouseId)}` : ''),
			f
		),
	getFoodSesiones: (page = 1, perPage = 20, f?: FetchFn) =>
		api.get(`/cajas/food-sesiones?page=${enc(page)}&per_page=${enc(perPage)}`, f),
	eliminarFoodSesion: (id: string, f?: FetchFn) =>
		api.delete(`/cajas/food-sesiones/${enc(id)}`, undefined, f)
};
