import { api, type FetchFn } from '../client';
import { buildQuery, enc } from '../query';
import type {
	AperturaCaja,
	CierreCaja,
	FiltrosHistorialCaja,
	MontoCaja,
	MovimientoCajaRequest
} from '../types/cajas';

export const cajasApi = {
	getSessionActivaOrg: (f?: FetchFn) => api.get('/cajas/session-activa-org', f),
	getSessionActiva: (warehouseId: string, f?: FetchFn) =>
		api.get(`/cajas/session-activa?warehouse_id=${enc(warehouseId)}`, f),
	abrirCaja: (warehouseId: string | null, montoInicial: MontoCaja, f?: FetchFn) =>
		api.post('/cajas/apertura', { warehouse_id: warehouseId, monto_inicial: montoInicial }, f),
	/** The replay of a shift opened without connection: recorded once per `offline_id`. */
	abrirCajaOffline: (apertura: AperturaCaja, f?: FetchFn) =>
		api.post('/cajas/apertura', apertura, f),
	getResumenCierre: (sessionId: string, f?: FetchFn) =>
		api.get(`/cajas/resumen-cierre/${enc(sessionId)}`, f),
	registrarEgreso: (body: MovimientoCajaRequest, f?: FetchFn) => api.post('/cajas/egreso', body, f),
	registrarIngreso: (body: MovimientoCajaRequest, f?: FetchFn) =>
		api.post('/cajas/ingreso', body, f),
	cerrarCaja: (body: CierreCaja, f?: FetchFn) => api.post('/cajas/cierre', body, f),
	getHistorial: (
		warehouseId?: string | null,
		page = 1,
		perPage = 10,
		fechas: Omit<FiltrosHistorialCaja, 'warehouse_id'> = {},
		f?: FetchFn
	) =>
		api.get(
			`/cajas/historial${buildQuery({ page, per_page: perPage, warehouse_id: warehouseId, desde: fechas.desde, hasta: fechas.hasta })}`,
			f
		),
	getFoodSesiones: (page = 1, perPage = 20, f?: FetchFn) =>
		api.get(`/cajas/food-sesiones?page=${enc(page)}&per_page=${enc(perPage)}`, f),
	eliminarFoodSesion: (id: string, f?: FetchFn) =>
		api.delete(`/cajas/food-sesiones/${enc(id)}`, undefined, f)
};
