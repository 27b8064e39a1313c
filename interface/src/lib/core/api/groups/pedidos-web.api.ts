import { api, type FetchFn } from '../client';
import { buildQuery, enc, type QueryParams } from '../query';
import type { Payload } from '../types/common';

export const pedidosWebApi = {
	createPublicBySlug: (slug: string, body: Payload, f?: FetchFn) =>
		api.post(`/pedidos-web/public/${enc(slug)}`, body, f),
	trackPublicEventBySlug: (slug: string, event: string, extra?: Payload, f?: FetchFn) =>
		api.post(`/pedidos-web/public/${enc(slug)}/event`, { ...extra, event }, f),
	list: (params?: QueryParams, f?: FetchFn) => api.get(`/pedidos-web/${buildQuery(params)}`, f),
	conversionMetrics: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/pedidos-web/metrics/conversion${buildQuery(params)}`, f),
	updateEstado: (id: string, estado: string, f?: FetchFn) =>
		api.patch(`/pedidos-web/${enc(id)}/estado`, { estado }, f),
	confirmarYDescontarStock: (id: string, body?: Payload, f?: FetchFn) =>
		api.post(`/pedidos-web/${enc(id)}/confirmar-venta`, body ?? {}, f)
};
