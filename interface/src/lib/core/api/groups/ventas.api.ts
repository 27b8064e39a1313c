import { api, lookupJson, type FetchFn } from '../client';
import { apiRoot } from '../config';
import { buildQuery, enc, type QueryParams } from '../query';
import { downloadBinary, formOf, postForUpload } from '../transfer';
import type { Payload } from '../types/common';
import type { ClienteVenta } from '../types/ventas';

export const ventasApi = {
	list: (params?: QueryParams, f?: FetchFn) => api.get(`/ventas/${buildQuery(params)}`, f),
	get: (id: string, f?: FetchFn) => api.get(`/ventas/${enc(id)}`, f),
	create: (sale: Payload, f?: FetchFn) => api.post('/ventas/', sale, f),
	cancelar: (id: string, body?: Payload, f?: FetchFn) =>
		api.post(`/ventas/${enc(id)}/cancelar`, body ?? {}, f),
	marcarPagada: (id: string, body: Payload, f?: FetchFn) =>
		api.post(`/ventas/${enc(id)}/marcar-pagada`, body, f),
	getPlanPago: (id: string, f?: FetchFn) => api.get(`/ventas/${enc(id)}/plan-pago`, f),
	registrarAbono: (id: string, body: Payload, f?: FetchFn) =>
		api.post(`/ventas/${enc(id)}/abonos`, body, f),
	registrarAbonoFiada: (id: string, body: Payload, f?: FetchFn) =>
		api.post(`/ventas/${enc(id)}/abonos-fiada`, body, f),
	eliminarAbonoFiada: (id: string, abonoId: string, f?: FetchFn) =>
		api.delete(`/ventas/${enc(id)}/abonos-fiada/${enc(abonoId)}`, undefined, f),
	editarAbonoFiada: (id: string, abonoId: string, body: Payload, f?: FetchFn) =>
		api.patch(`/ventas/${enc(id)}/abonos-fiada/${enc(abonoId)}`, body, f),
	fiadasCliente: (clienteKey: string, f?: FetchFn) =>
		api.get(`/ventas/?estado=pendiente&cliente_key=${enc(clienteKey)}&per_page=100`, f),
	getConfig: (f?: FetchFn) => api.get('/ventas/configuracion', f),
	updateConfig: (config: Payload, f?: FetchFn) => api.put('/ventas/configuracion', config, f),
	updateClubConfig: (config: Payload, f?: FetchFn) =>
		api.put('/ventas/configuracion/club', config, f),
	analytics: (dias = 30, diasRanking = 30, rankingFecha?: string, f?: FetchFn) =>
		api.get(
			`/ventas/analytics?dias=${enc(dias)}&dias_ranking=${enc(diasRanking)}` +
				(rankingFecha ? `&ranking_fecha=${enc(rankingFecha)}` : ''),
			f
		),
	analyticsInsight: (f?: FetchFn) => api.get('/ventas/analytics/insight', f),
	downloadPdf: (id: string, f?: FetchFn) =>
		downloadBinary('GET', `/ventas/${enc(id)}/pdf`, undefined, f),
	/** Resolves to the stored image's address. */
	uploadSaleImage: async (file: File, f?: FetchFn) =>
		(
			await postForUpload<{ url?: string }>(
				'/ventas/upload-sale-image',
				formOf({ imagen: file }),
				{ op: 'uploadSaleImage' },
				f
			)
		).data?.url,
	saleImageUrl: (orgId: string, file: string) =>
		`${apiRoot()}/ventas/imagen/${enc(orgId)}/${enc(file)}`,
	/** The customer with that document, or null for not found and for any failure. */
	buscarCliente: async (prefijo: string, cedula: string, f?: FetchFn) =>
		(
			await lookupJson<{ cliente?: ClienteVenta | null }>(
				`/ventas/buscar-cliente${buildQuery({ prefijo, cedula })}`,
				f
			)
		)?.cliente ?? null,
	/** Customers whose name contains `nombre`; empty for none and for any failure. */
	buscarClienteNombre: async (nombre: string, f?: FetchFn) =>
		(
			await lookupJson<{ clientes?: ClienteVenta[] }>(
				`/ventas/buscar-cliente-nombre${buildQuery({ nombre })}`,
				f
			)
		)?.clientes ?? []
};
