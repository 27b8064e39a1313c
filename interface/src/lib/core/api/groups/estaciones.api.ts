import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

export const estacionesApi = {
	list: (f?: FetchFn) => api.get('/food/estaciones/', f),
	create: (body: Payload, f?: FetchFn) => api.post('/food/estaciones/', body, f),
	update: (id: string, body: Payload, f?: FetchFn) =>
		api.put(`/food/estaciones/${enc(id)}`, body, f),
	remove: (id: string, f?: FetchFn) => api.delete(`/food/estaciones/${enc(id)}`, undefined, f)
};
