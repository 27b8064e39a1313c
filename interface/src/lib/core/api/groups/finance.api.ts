import { api, type FetchFn } from '../client';
import { enc } from '../query';
import { analysisRules, formOf, PHOTO_TOO_LARGE_TEXT, postForUpload } from '../transfer';
import type { Payload } from '../types/common';

const tipoQuery = (tipo?: string) => (tipo ? `?tipo=${enc(tipo)}` : '');

export const financeApi = {
	categorias: {
		list: (tipo = 'gasto', f?: FetchFn) => api.get(`/finance/categorias?tipo=${enc(tipo)}`, f),
		create: (body: Payload, f?: FetchFn) => api.post('/finance/categorias', body, f),
		remove: (id: string, f?: FetchFn) => api.delete(`/finance/categorias/${enc(id)}`, undefined, f)
	},
	ingresos: {
		create: (body: Payload, f?: FetchFn) => api.post('/finance/ingresos', body, f)
	},
	analizarGasto: async (file: File, f?: FetchFn) =>
		(
			await postForUpload(
				'/finance/analizar-gasto',
				formOf({ file }),
				analysisRules('analizarGasto', PHOTO_TOO_LARGE_TEXT),
				f
			)
		).data,
	analizarVoz: async (file: File, f?: FetchFn) =>
		(
			await postForUpload(
				'/finance/analizar-voz',
				formOf({ file }),
				analysisRules(
					'analizarVoz',
					'La nota de voz es demasiado larga. Intenta con una más corta.'
				),
				f
			)
		).data,
	metas: {
		list: (f?: FetchFn) => api.get('/finance/metas', f),
		create: (body: Payload, f?: FetchFn) => api.post('/finance/metas', body, f),
		update: (id: string, body: Payload, f?: FetchFn) =>
			api.put(`/finance/metas/${enc(id)}`, body, f),
		aporte: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/finance/metas/${enc(id)}/aporte`, body, f),
		remove: (id: string, f?: FetchFn) => api.delete(`/finance/metas/${enc(id)}`, undefined, f)
	},
	suscripciones: {
		list: (tipo?: string, f?: FetchFn) => api.get(`/finance/suscripciones${tipoQuery(tipo)}`, f),
		create: (body: Payload, f?: FetchFn) => api.post('/finance/suscripciones', body, f),
		update: (id: string, body: Payload, f?: FetchFn) =>
			api.put(`/finance/suscripciones/${enc(id)}`, body, f),
		registrar: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/finance/suscripciones/${enc(id)}/registrar`, body, f),
		remove: (id: string, f?: FetchFn) =>
			api.delete(`/finance/suscripciones/${enc(id)}`, undefined, f)
	},
	sugerencias: (tipo = 'ingreso', f?: FetchFn) =>
		api.get(`/finance/sugerencias?tipo=${enc(tipo)}`, f),
	reset: (f?: FetchFn) => api.delete('/finance/reset', undefined, f)
};
