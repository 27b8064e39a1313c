import { api, type FetchFn } from '../client';
import { enc, formPairs } from '../query';
import type { Payload } from '../types/common';

export interface MovimientosFiltros {
	cuenta_id?: string;
	tipo?: string;
	moneda?: string;
	origen?: string;
	categoria?: string;
	prestamo_tipo?: string;
	prestamo_estado?: string;
	q?: string;
	fecha_desde?: string;
	fecha_hasta?: string;
	page?: number;
	per_page?: number;
}

const paging = (page: number, perPage: number) => `page=${enc(page)}&per_page=${enc(perPage)}`;

export const cuentasApi = {
	list: (f?: FetchFn) => api.get('/cuentas/', f),
	create: (body: Payload, f?: FetchFn) => api.post('/cuentas/', body, f),
	update: (id: string, body: Payload, f?: FetchFn) => api.put(`/cuentas/${enc(id)}`, body, f),
	remove: (id: string, force = false, f?: FetchFn) =>
		api.delete(`/cuentas/${enc(id)}${force ? '?force=true' : ''}`, undefined, f),
	movimientos: (filters: MovimientosFiltros = {}, f?: FetchFn) => {
		const { page = 1, per_page = 20, ...rest } = filters;
		const pairs = formPairs(rest);
		return api.get(`/cuentas/movimientos?${pairs ? `${pairs}&` : ''}${paging(page, per_page)}`, f);
	},
	obtenerMovimiento: (id: string, f?: FetchFn) => api.get(`/cuentas/movimientos/${enc(id)}`, f),
	actualizarMovimiento: (id: string, body: Payload, f?: FetchFn) =>
		api.put(`/cuentas/movimientos/${enc(id)}`, body, f),
	eliminarMovimiento: (id: string, f?: FetchFn) =>
		api.delete(`/cuentas/movimientos/${enc(id)}`, undefined, f),
	convertirEnPrestamo: (id: string, f?: FetchFn) =>
		api.post(`/cuentas/movimientos/${enc(id)}/convertir-prestamo`, {}, f),
	liquidarPrestamo: (id: string, body: Payload, f?: FetchFn) =>
		api.post(`/cuentas/movimientos/${enc(id)}/liquidar`, body, f),
	ajuste: (body: Payload, f?: FetchFn) => api.post('/cuentas/ajuste', body, f),
	transferir: (body: Payload, f?: FetchFn) => api.post('/cuentas/transferencia', body, f),
	gastos: (page = 1, perPage = 20, f?: FetchFn) =>
		api.get(`/cuentas/gastos?${paging(page, perPage)}`, f),
	crearGasto: (body: Payload, f?: FetchFn) => api.post('/cuentas/gastos', body, f),
	actualizarGasto: (id: string, body: Payload, f?: FetchFn) =>
		api.put(`/cuentas/gastos/${enc(id)}`, body, f),
	eliminarGasto: (id: string, f?: FetchFn) =>
		api.delete(`/cuentas/gastos/${enc(id)}`, undefined, f),
	categorias: (f?: FetchFn) => api.get('/cuentas/categorias', f),
	crearCategoria: (body: Payload, f?: FetchFn) => api.post('/cuentas/categorias', body, f),
	actualizarCategoria: (id: string, body: Payload, f?: FetchFn) =>
		api.put(`/cuentas/categorias/${enc(id)}`, body, f),
	eliminarCategoria: (id: string, f?: FetchFn) =>
		api.delete(`/cuentas/categorias/${enc(id)}`, undefined, f),
	resumen: (f?: FetchFn) => api.get('/cuentas/resumen', f),
	employeeCredits: {
		list: (f?: FetchFn) => api.get('/cuentas/creditos-empleados', f),
		get: (id: string, f?: FetchFn) => api.get(`/cuentas/creditos-empleados/${enc(id)}`, f),
		savePolicy: (id: string, body: Payload, f?: FetchFn) =>
			api.put(`/cuentas/creditos-empleados/${enc(id)}`, body, f),
		movements: (id: string, page = 1, perPage = 20, f?: FetchFn) =>
			api.get(`/cuentas/creditos-empleados/${enc(id)}/movimientos?${paging(page, perPage)}`, f),
		charge: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/cuentas/creditos-empleados/${enc(id)}/cargos`, body, f),
		repay: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/cuentas/creditos-empleados/${enc(id)}/abonos`, body, f)
	}
};
