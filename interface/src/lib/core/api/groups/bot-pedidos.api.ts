import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Payload } from '../types/common';

export const botPedidosApi = {
	createBySlug: (slug: string, body: Payload, f?: FetchFn) =>
		api.post(`/bot-pedidos/pedidos/by-slug/${enc(slug)}`, body, f)
};
