import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

export const almacenesApi = {
	list: (f?: FetchFn) => api.get('/almacenes/', f),
	get: (id: string, f?: FetchFn) => api.get(`/almacenes/${enc(id)}`, f),
	create: (body: Payload, f?: FetchFn) => api.post('/almacenes/', body, f),
	update: (id: string, body: Payload, f?: FetchFn) => api.put(`/almacenes/${enc(id)}`, body, f),
	remove: (id: string, f?: FetchFn) => api.delete(`/almacenes/${enc(id)}`, undefined, f),
	transferirStock: (body: Payload, f?: FetchFn) => api.post('/almacenes/transferir', body, f),
	getTransferCandidates: (f?: FetchFn) => api.get('/almacenes/transfer-candidates', f),
	getHistorialTransferencias: (limit = 50, skip = 0, f?: FetchFn) =>
		api.get(`/almacenes/historial-transferencias?limit=${enc(limit)}&skip=${enc(skip)}`, f)
};
