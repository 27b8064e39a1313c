import { api, type FetchFn } from '../client';
import { buildTruthyQuery, enc, type QueryParams } from '../query';
import { formOf, postForUpload } from '../transfer';
import type { Payload } from '../types/common';
import { resource } from './resource';

/** A workshop collection: list by truthy filters, then get, create, update, delete. */
function collection(base: string) {
	const r = resource(base);
	return {
		list: (filters?: QueryParams, f?: FetchFn) => api.get(base + buildTruthyQuery(filters), f),
		get: r.get,
		create: r.create,
		update: r.update,
		delete: r.remove
	};
}

const post = (path: string, body?: Payload) => (f?: FetchFn) => api.post(path, body, f);

export const pitsApi = {
	mechanics: {
		...collection('/pits/mechanics'),
		getSettlementSummary: (mecanicoId?: string, f?: FetchFn) =>
			api.get(
				`/pits/mechanics/settlement/summary${buildTruthyQuery({ mecanico_id: mecanicoId })}`,
				f
			),
		getSettlementHistory: (filters?: QueryParams, f?: FetchFn) =>
			api.get(`/pits/mechanics/settlement/history${buildTruthyQuery(filters)}`, f),
		settleCommissions: (body: Payload, f?: FetchFn) =>
			api.post('/pits/mechanics/settlement/settle', body, f)
	},
	vehicles: {
		...collection('/pits/vehicles'),
		getByPlaca: (placa: string, f?: FetchFn) => api.get(`/pits/vehicles/by-placa/${enc(placa)}`, f)
	},
	services: {
		...collection('/pits/services'),
		seedDefaults: post('/pits/services/seed-defaults')
	},
	quotes: {
		...collection('/pits/quotes'),
		convertToOrder: (id: string, f?: FetchFn) =>
			api.post(`/pits/quotes/${enc(id)}/convert-to-order`, undefined, f)
	},
	orders: (() => {
		const { list, get, create, update } = collection('/pits/orders');
		return {
			list,
			get,
			create,
			update,
			/** A text is the new state (with optional notes); otherwise the caller's body goes as is. */
			updateStatus: (id: string, estado: string | Payload, notas?: string, f?: FetchFn) =>
				api.patch(
					`/pits/orders/${enc(id)}/status`,
					typeof estado === 'string' ? { estado, ...(notas !== undefined && { notas }) } : estado,
					f
				),
			getCajaResumen: (fecha?: string, f?: FetchFn) =>
				api.get(`/pits/orders/caja/resumen-diario${buildTruthyQuery({ fecha })}`, f),
			getComprobantesTrabajadores: (id: string, f?: FetchFn) =>
				api.get(`/pits/orders/${enc(id)}/comprobantes-trabajadores`, f),
			notificarTrabajador: (id: string, workerId: string, f?: FetchFn) =>
				api.post(`/pits/orders/${enc(id)}/notificar-trabajador/${enc(workerId)}`, undefined, f),
			uploadPhoto: async (
				orderId: string,
				file: File,
				etapa: string,
				observaciones?: string,
				f?: FetchFn
			) =>
				(
					await postForUpload(
						`/pits/orders/${enc(orderId)}/photos/upload`,
						formOf({ imagen: file, etapa, observaciones }),
						{ op: 'uploadPhoto' },
						f
					)
				).data,
			deletePhoto: (id: string, photoId: string, f?: FetchFn) =>
				api.delete(`/pits/orders/${enc(id)}/photos/${enc(photoId)}`, undefined, f),
			getDashboardStats: (f?: FetchFn) => api.get('/pits/orders/stats/dashboard', f),
			aiDiagnostic: (body: Payload, f?: FetchFn) => api.post('/pits/orders/ai-diagnostic', body, f)
		};
	})(),
	clients: {
		search: (q: string, limit = 8, f?: FetchFn) =>
			api.get(`/pits/orders/clients/search?q=${enc(q)}&limit=${enc(limit)}`, f)
	},
	washTickets: (() => {
		const { list, get, create } = collection('/pits/wash-tickets');
		return {
			list,
			get,
			getStats: (f?: FetchFn) => api.get('/pits/wash-tickets/stats', f),
			create,
			canjear: (id: string, body: Payload, f?: FetchFn) =>
				api.post(`/pits/wash-tickets/${enc(id)}/canjear`, body, f),
			anular: (id: string, notas: string, f?: FetchFn) =>
				api.post(`/pits/wash-tickets/${enc(id)}/anular`, { notas }, f)
		};
	})(),
	queue: {
		list: collection('/pits/queue').list,
		getStats: (fechaDia?: string, f?: FetchFn) =>
			api.get(`/pits/queue/stats${buildTruthyQuery({ fecha_dia: fechaDia })}`, f),
		add: (body: Payload, f?: FetchFn) => api.post('/pits/queue', body, f),
		iniciar: (id: string, body: Payload, f?: FetchFn) =>
			api.post(`/pits/queue/${enc(id)}/iniciar`, body, f),
		completar: (id: string, body?: Payload, f?: FetchFn) =>
			api.post(`/pits/queue/${enc(id)}/completar`, body, f),
		entregar: (id: string, f?: FetchFn) =>
			api.post(`/pits/queue/${enc(id)}/entregar`, undefined, f),
		cancelar: (id: string, f?: FetchFn) => api.post(`/pits/queue/${enc(id)}/cancelar`, undefined, f)
	},
	cashea: (() => {
		const { list, create, update } = collection('/pits/cashea');
		return {
			list,
			create,
			update,
			updateStatus: (id: string, body: Payload, f?: FetchFn) =>
				api.patch(`/pits/cashea/${enc(id)}/status`, body, f),
			delete: (id: string, f?: FetchFn) => api.delete(`/pits/cashea/${enc(id)}`, undefined, f),
			calculate: (body: Payload, f?: FetchFn) => api.post('/pits/cashea/calcular', body, f)
		};
	})(),
	egresos: collection('/pits/egresos'),
	whatsapp: {
		getStatus: (f?: FetchFn) => api.get('/pits/whatsapp/status', f),
		connect: post('/pits/whatsapp/connect'),
		disconnect: post('/pits/whatsapp/disconnect'),
		getChats: (q?: string, sync?: boolean, f?: FetchFn) =>
			api.get(`/pits/whatsapp/chats${buildTruthyQuery({ q, sync: sync ? 'true' : '' })}`, f),
		getMessages: (chatId: string, f?: FetchFn) =>
			api.get(`/pits/whatsapp/chats/${enc(chatId)}/messages`, f),
		sendMessage: (phone: string, text: string, f?: FetchFn) =>
			api.post(`/pits/whatsapp/chats/${enc(phone)}/send`, { phone, text }, f),
		notifyOrder: (body: Payload, f?: FetchFn) => api.post('/pits/whatsapp/notify-order', body, f),
		updateChatName: (phone: string, name: string, f?: FetchFn) =>
			api.put(`/pits/whatsapp/chats/${enc(phone)}/name`, { name }, f)
	}
};
