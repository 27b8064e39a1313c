import { api, type FetchFn } from '../client';
import { apiRoot } from '../config';
import { enc } from '../query';
import { formOf, NETWORK_TEXT_SHORT, postForUpload } from '../transfer';
import type { Id, Payload } from '../types/common';
import type { CocinaPermisosBody, MeseroPermisosBody } from '../types/organization';

export const organizationApi = {
	get: (f?: FetchFn) => api.get('/organization/', f),
	updateSettings: (body: Payload, f?: FetchFn) => api.put('/organization/settings', body, f),
	/** The stock-alert thresholds; the service clamps them as the screen does. */
	updateAlertThresholds: (body: { alerta_defecto: number; critico: number }, f?: FetchFn) =>
		api.patch('/organization/alert-thresholds', body, f),
	/** Resolves to the logo's address, or nothing. */
	uploadLogo: async (file: File, f?: FetchFn) => {
		const answer = await postForUpload<{ url?: string }>(
			'/organization/upload-logo',
			formOf({ imagen: file }),
			{
				op: 'uploadLogo',
				networkText: NETWORK_TEXT_SHORT,
				tooLargeText:
					'El logo es demasiado pesado para el servidor (413). Intenta una imagen más ligera.'
			},
			f
		);
		return answer.data?.url;
	},
	deleteLogo: (url: string, f?: FetchFn) => api.delete('/organization/upload-logo', { url }, f),
	checkCatalogSlug: (slug: string, f?: FetchFn) =>
		api.get(`/organization/catalog/slug-availability?slug=${enc(slug)}`, f),
	createOrg: (name: string, planId?: string, f?: FetchFn) =>
		api.post(
			'/organization/create',
			planId === undefined ? { name } : { name, plan_id: planId },
			f
		),
	inviteUser: (email: string, role: string, f?: FetchFn) =>
		api.post('/organization/invite', { email, role }, f),
	changeRole: (userId: string, newRole: string, f?: FetchFn) =>
		api.post('/organization/change-role', { user_id: userId, new_role: newRole }, f),
	removeUser: (userId: string, f?: FetchFn) =>
		api.post('/organization/remove-user', { user_id: userId }, f),
	assignWarehouse: (
		userId: string,
		warehouseId: string | null,
		localId: string | null,
		estacionId: string | null,
		f?: FetchFn
	) =>
		api.post(
			'/organization/assign-warehouse',
			{ user_id: userId, warehouse_id: warehouseId, local_id: localId, estacion_id: estacionId },
			f
		),
	meseroPermisos: (userId: Id, puedeCobrar: boolean, f?: FetchFn) =>
		api.patch(
			'/organization/mesero-permisos',
			{ user_id: userId, puede_cobrar: puedeCobrar } satisfies MeseroPermisosBody,
			f
		),
	cocinaPermisos: (userId: Id, puedeGestionarStock: boolean, f?: FetchFn) =>
		api.patch(
			'/organization/cocina-permisos',
			{ user_id: userId, puede_gestionar_stock: puedeGestionarStock } satisfies CocinaPermisosBody,
			f
		),
	/** Where a stored logo is served; `data.url` of an upload is already this address. */
	logoUrl: (orgId: Id, file: string) => `${apiRoot()}/organization/logo/${enc(orgId)}/${enc(file)}`
};
