import { api, type FetchFn } from '../client';
import { compressImageForUpload } from '../compress-image';
import { buildQuery, enc, type QueryParams } from '../query';
import {
	analysisRules,
	downloadBinary,
	formOf,
	NETWORK_TEXT_RETRY,
	PHOTO_TOO_LARGE_TEXT,
	postForUpload
} from '../transfer';
import type { Payload } from '../types/common';

export const comprasApi = {
	create: (body: Payload, f?: FetchFn) => api.post('/compras/', body, f),
	list: (params?: QueryParams, f?: FetchFn) => api.get(`/compras/${buildQuery(params)}`, f),
	getById: (id: string, f?: FetchFn) => api.get(`/compras/${enc(id)}`, f),
	patch: (id: string, body: Payload, f?: FetchFn) => api.patch(`/compras/${enc(id)}`, body, f),
	patchEstadoPago: (id: string, body: Payload, f?: FetchFn) =>
		api.patch(`/compras/${enc(id)}/estado-pago`, body, f),
	patchLinea: (id: string, lineaId: string, body: Payload, f?: FetchFn) =>
		api.patch(`/compras/${enc(id)}/lineas/${enc(lineaId)}`, body, f),
	anular: (id: string, motivo: string, f?: FetchFn) =>
		api.post(`/compras/${enc(id)}/anular`, { motivo }, f),
	addAbono: (id: string, body: Payload, f?: FetchFn) =>
		api.post(`/compras/${enc(id)}/abonos`, body, f),
	deleteAbono: (id: string, abonoId: string, f?: FetchFn) =>
		api.delete(`/compras/${enc(id)}/abonos/${enc(abonoId)}`, undefined, f),
	listProveedores: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/compras/proveedores${buildQuery(params)}`, f),
	createProveedor: (body: Payload, f?: FetchFn) => api.post('/compras/proveedores', body, f),
	updateProveedor: (id: string, body: Payload, f?: FetchFn) =>
		api.put(`/compras/proveedores/${enc(id)}`, body, f),
	deleteProveedor: (id: string, f?: FetchFn) =>
		api.delete(`/compras/proveedores/${enc(id)}`, undefined, f),
	libro: (params?: QueryParams, f?: FetchFn) => api.get(`/compras/libro${buildQuery(params)}`, f),
	anulaciones: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/compras/anulaciones${buildQuery(params)}`, f),
	getComparativaProveedores: (params?: QueryParams, f?: FetchFn) =>
		api.get(`/compras/comparativa-proveedores${buildQuery(params)}`, f),
	getAiUsage: (f?: FetchFn) => api.get('/compras/ai-usage', f),
	/** Reads the lines of a supplier document; photos are re-encoded, documents go byte for byte. */
	extractFromDocument: async (file: File, f?: FetchFn) => {
		const answer = await postForUpload<{ lineas?: unknown[] }>(
			'/productos/extract-from-document',
			formOf({ file: await compressImageForUpload(file) }),
			{
				op: 'extractFromDocument',
				networkText: NETWORK_TEXT_RETRY,
				tooLargeText: 'El archivo o foto es demasiado pesado. Intenta con una imagen más ligera.',
				refuse: 'success-not-true',
				fallbackText: 'No se pudo analizar el documento'
			},
			f
		);
		return { lineas: answer.data?.lineas };
	},
	analizarFactura: async (file: File, warehouseId?: string, f?: FetchFn) =>
		(
			await postForUpload(
				'/compras/analizar-factura',
				formOf({ file, warehouse_id: warehouseId }),
				analysisRules('analizarFactura', PHOTO_TOO_LARGE_TEXT),
				f
			)
		).data,
	uploadSoporte: async (file: File, f?: FetchFn) =>
		(
			await postForUpload(
				'/compras/upload-soporte',
				formOf({ file }),
				{ op: 'uploadSoporte', refuse: 'success-false' },
				f
			)
		).data,
	downloadPdf: (id: string, f?: FetchFn) =>
		downloadBinary('GET', `/compras/${enc(id)}/pdf`, undefined, f)
};
