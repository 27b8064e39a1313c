import { api, type FetchFn } from '../client';
import { apiRoot } from '../config';
import { compressImageForUpload, needsCompression } from '../compress-image';
import { buildQuery, enc, type QueryParams } from '../query';
import { formOf, NETWORK_TEXT_SHORT, postForUpload, type TransferRules } from '../transfer';
import type { Payload } from '../types/common';

const csvRules = (op: string): TransferRules => ({ op, networkText: NETWORK_TEXT_SHORT });

const warehouseQuery = (warehouseId?: string | null) =>
	warehouseId ? `?warehouse_id=${enc(warehouseId)}` : '';

export const productosApi = {
	list: (params?: QueryParams, f?: FetchFn) => api.get(`/productos/${buildQuery(params)}`, f),
	get: (id: string, f?: FetchFn) => api.get(`/productos/${enc(id)}`, f),
	create: (product: Payload, f?: FetchFn) => api.post('/productos/', product, f),
	update: (id: string, product: Payload, f?: FetchFn) =>
		api.put(`/productos/${enc(id)}`, product, f),
	remove: (id: string, f?: FetchFn) => api.delete(`/productos/${enc(id)}`, undefined, f),
	bulkTransfer: (body: Payload, f?: FetchFn) => api.post('/productos/bulk-transfer', body, f),
	bulkFeature: (body: Payload, f?: FetchFn) => api.post('/productos/bulk-feature', body, f),
	bulkCatalog: (body: Payload, f?: FetchFn) => api.post('/productos/bulk-catalog', body, f),
	bulkCategory: (body: Payload, f?: FetchFn) => api.post('/productos/bulk-category', body, f),
	bulkPrice: (body: Payload, f?: FetchFn) => api.post('/productos/bulk-price', body, f),
	bulkModifiers: (body: Payload, f?: FetchFn) => api.post('/productos/bulk-modifiers', body, f),
	generateDemo: (category: string, warehouseId?: string, f?: FetchFn) =>
		api.post(
			'/productos/demo',
			warehouseId === undefined ? { category } : { category, warehouse_id: warehouseId },
			f
		),
	demoStatus: (warehouseId?: string | null, f?: FetchFn) =>
		api.get(`/productos/demo/status${warehouseQuery(warehouseId)}`, f),
	getDuplicadosGrupos: (warehouseId?: string | null, f?: FetchFn) =>
		api.get(`/productos/duplicados/grupos${warehouseQuery(warehouseId)}`, f),
	fusionarDuplicados: (body: Payload, f?: FetchFn) =>
		api.post('/productos/duplicados/fusionar', body, f),
	ignorarDuplicados: (productIds: string[], f?: FetchFn) =>
		api.post('/productos/duplicados/ignorar', { producto_ids: productIds }, f),
	auditarDuplicadosIa: (warehouseId?: string | null, f?: FetchFn) =>
		api.post(`/productos/duplicados/auditar-ai${warehouseQuery(warehouseId)}`, {}, f),
	getColumnConfig: (f?: FetchFn) => api.get('/productos/column-config', f),
	updateColumnConfig: (config: Payload, f?: FetchFn) =>
		api.put('/productos/column-config', config, f),
	importCsv: async (file: File, warehouseId?: string, f?: FetchFn) =>
		(
			await postForUpload(
				'/productos/import-csv',
				formOf({ file, warehouse_id: warehouseId }),
				csvRules('importCsv'),
				f
			)
		).data,
	previewCsvImport: async (file: File, warehouseId?: string, f?: FetchFn) =>
		(
			await postForUpload(
				'/productos/import-csv-preview',
				formOf({ file, warehouse_id: warehouseId }),
				csvRules('previewCsvImport'),
				f
			)
		).data,
	confirmCsvImport: async (importId: string, approvedRows?: unknown[], f?: FetchFn) =>
		(
			await postForUpload(
				'/productos/import-csv-confirm',
				{ import_id: importId, approved_rows: approvedRows ?? [] },
				csvRules('confirmCsvImport'),
				f
			)
		).data,
	/** Resolves to the stored image's address, or nothing. Large photos are re-encoded first. */
	uploadImage: async (file: File, kind = 'product', f?: FetchFn) => {
		const imagen = needsCompression(file) ? await compressImageForUpload(file) : file;
		const answer = await postForUpload<{ url?: string }>(
			'/productos/upload-image',
			formOf({ imagen, kind }),
			{
				op: 'uploadImage',
				networkText: NETWORK_TEXT_SHORT,
				tooLargeText:
					'La imagen es demasiado pesada para el servidor (413). Intenta una foto más ligera o reduce client_max_body_size en Nginx.',
				context: {
					file_name: file.name || 'desconocido',
					file_size: file.size || 0,
					file_type: file.type || 'unknown',
					kind
				}
			},
			f
		);
		return answer.data?.url;
	},
	deleteImage: (url: string, f?: FetchFn) => api.delete('/productos/upload-image', { url }, f),
	imageUrl: (orgId: string, file: string) =>
		`${apiRoot()}/productos/imagen/${enc(orgId)}/${enc(file)}`
};
