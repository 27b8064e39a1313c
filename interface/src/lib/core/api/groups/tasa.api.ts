import { api, type FetchFn } from '../client';
import { enc } from '../query';

export const tasaApi = {
	get: (f?: FetchFn) => api.get('/tasa/', f),
	historica: (fecha: string, f?: FetchFn) => api.get(`/tasa/historica?fecha=${enc(fecha)}`, f)
};
