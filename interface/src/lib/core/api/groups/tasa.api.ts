import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

export const tasaApi = {
	get: (f?: FetchFn) => api.get('/tasa/', f),
	historica: (fecha: string, f?: FetchFn) => api.get(`/tasa/historica?fecha=${enc(fecha)}`, f),
	actualizarPrecios: (body: Payload, f?: FetchFn) => api.post('/tasa/actualizar_precios', body, f),
	getAutoSyncSettings: (f?: FetchFn) => api.get('/tasa/auto_sync_settings', f),
	updateAutoSyncSettings: (body: Payload, f?: FetchFn) =>
		api.post('/tasa/auto_sync_settings', body, f),
	triggerAutoSync: (f?: FetchFn) => api.post('/tasa/trigger_auto_sync', {}, f)
};
