import { api, type FetchFn } from '../client';
import { enc, formPairs, type QueryParams } from '../query';
import type { Payload } from '../types/common';
import { resource } from './resource';

const compensaciones = resource('/nomina/compensaciones');
const periodos = resource('/nomina/periodos');

export const nominaApi = {
	status: (f?: FetchFn) => api.get('/nomina/status', f),
	compensaciones: {
		list: compensaciones.list,
		get: compensaciones.get,
		save: compensaciones.create,
		remove: compensaciones.remove
	},
	deducciones: {
		list: (params?: QueryParams, f?: FetchFn) =>
			api.get(`/nomina/deducciones?${formPairs(params)}`, f),
		save: (body: Payload, f?: FetchFn) => api.post('/nomina/deducciones', body, f),
		remove: (id: string, f?: FetchFn) => api.delete(`/nomina/deducciones/${enc(id)}`, undefined, f)
	},
	periodos: {
		list: (params?: QueryParams, f?: FetchFn) =>
			api.get(`/nomina/periodos?${formPairs(params)}`, f),
		get: periodos.get,
		update: periodos.update,
		remove: periodos.remove,
		calcular: (body: Payload, f?: FetchFn) => api.post('/nomina/periodos/calcular', body, f),
		aprobar: (id: string, f?: FetchFn) => api.post(`/nomina/periodos/${enc(id)}/aprobar`, {}, f),
		pagar: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/nomina/periodos/${enc(id)}/pagar`, body, f),
		anularPago: (id: string, f?: FetchFn) =>
			api.post(`/nomina/periodos/${enc(id)}/anular-pago`, {}, f)
	}
};
