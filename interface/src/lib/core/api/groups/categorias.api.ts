import { api, type FetchFn } from '../client';
import { enc, formPairs, type QueryParams } from '../query';

const warehouseBody = (warehouseId?: string | null) =>
	warehouseId ? { warehouse_id: warehouseId } : {};

export const categoriasApi = {
	list: (f?: FetchFn) => api.get('/categorias/', f),
	create: (nombre: string, descripcion?: string, estacionId?: string, f?: FetchFn) =>
		api.post(
			'/categorias/',
			{
				nombre,
				...(descripcion !== undefined && { descripcion }),
				...(estacionId !== undefined && { estacion_id: estacionId })
			},
			f
		),
	/** `estacion_id` travels whenever it is given, null included. */
	update: (
		id: string,
		nombre: string,
		descripcion: string | null,
		estacionId?: string | null,
		f?: FetchFn
	) =>
		api.put(
			`/categorias/${enc(id)}`,
			estacionId === undefined
				? { nombre, descripcion }
				: { nombre, descripcion, estacion_id: estacionId },
			f
		),
	remove: (id: string, force = false, f?: FetchFn) =>
		api.delete(`/categorias/${enc(id)}${force ? '?force=true' : ''}`, undefined, f),
	merge: (sourceIds: string[], targetId: string, f?: FetchFn) =>
		api.post('/categorias/merge', { source_ids: sourceIds, target_id: targetId }, f),
	createSubcategoria: (categoryId: string, nombre: string, f?: FetchFn) =>
		api.post(`/categorias/${enc(categoryId)}/subcategorias`, { nombre }, f),
	updateSubcategoria: (categoryId: string, subId: string, nombre: string, f?: FetchFn) =>
		api.put(`/categorias/${enc(categoryId)}/subcategorias/${enc(subId)}`, { nombre }, f),
	removeSubcategoria: (categoryId: string, subId: string, params?: QueryParams, f?: FetchFn) => {
		const pairs = formPairs(params);
		return api.delete(
			`/categorias/${enc(categoryId)}/subcategorias/${enc(subId)}${pairs ? `?${pairs}` : ''}`,
			undefined,
			f
		);
	},
	aiEstado: (f?: FetchFn) => api.get('/categorias/ai/estado', f),
	aiAuditar: (warehouseId?: string | null, f?: FetchFn) =>
		api.post('/categorias/ai/auditar', warehouseBody(warehouseId), f),
	aiClasificar: (warehouseId?: string | null, f?: FetchFn) =>
		api.post('/categorias/ai/clasificar', warehouseBody(warehouseId), f),
	asignarMasivo: (asignaciones: unknown[], f?: FetchFn) =>
		api.post('/categorias/asignar-masivo', { asignaciones }, f)
};
