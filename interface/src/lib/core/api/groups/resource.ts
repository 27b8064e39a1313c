import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

/** The five plain calls of a collection at `base` and `base/{id}`; groups pick the ones they have. */
export function resource(base: string) {
	return {
		list: (f?: FetchFn) => api.get(base, f),
		get: (id: string, f?: FetchFn) => api.get(`${base}/${enc(id)}`, f),
		create: (body: Payload, f?: FetchFn) => api.post(base, body, f),
		update: (id: string, body: Payload, f?: FetchFn) => api.put(`${base}/${enc(id)}`, body, f),
		remove: (id: string, f?: FetchFn) => api.delete(`${base}/${enc(id)}`, undefined, f)
	};
}
