import { api, type FetchFn } from '../client';
import { buildQuery, enc } from '../query';
import type { Payload } from '../types/common';

export const pedidosApi = {
	create: (body: Payload, f?: FetchFn) => api.post('/pedidos/', body, f),
	list: (productId: string, f?: FetchFn) =>
		api.get(`/pedidos/${buildQuery({ product_id: productId })}`, f),
	remove: (id: string, f?: FetchFn) => api.delete(`/pedidos/${enc(id)}`, undefined, f)
};
