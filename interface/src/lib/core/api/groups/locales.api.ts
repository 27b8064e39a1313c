import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

export const localesApi = {
	list: (f?: FetchFn) => api.get('/food/locales/', f),
	create: (nombre: string, direccion: string, f?: FetchFn) =>
		api.post('/food/locales/', { nombre, direccion }, f),
	update: (id: string, body: Payload, f?: FetchFn) =>
		api.patch(`/food/locales/${enc(id)}`, body, f),
	switch: (localId: string, warehouseId: string, f?: FetchFn) =>
		api.post('/food/locales/switch', { local_id: localId, warehouse_id: warehouseId }, f),
	addWarehouse: (id: string, body: Payload, f?: FetchFn) =>
		api.post(`/food/locales/${enc(id)}/warehouses`, body, f),
	removeWarehouse: (id: string, warehouseId: string, f?: FetchFn) =>
		api.delete(`/food/locales/${enc(id)}/warehouses/${enc(warehouseId)}`, undefined, f)
};
