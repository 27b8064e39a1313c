// What the warehouse routes read before they show; a lost session goes to sign-in.
import { redirect } from '@sveltejs/kit';
import { almacenesApi, ApiError, errorMessage, type Almacen, type FetchFn } from '$lib/core/api';
import { readWarehouseList, type WarehouseList } from './warehouse-list';

function toSignIn(): never {
	redirect(307, '/auth/login');
}

export async function loadWarehousesPage(fetchFn: FetchFn): Promise<WarehouseList> {
	const list = await readWarehouseList(almacenesApi, fetchFn);
	if (list === 'signed-out') toSignIn();
	return list;
}

export type EditWarehousePageData =
	{ warehouse: Almacen; error: null } | { warehouse: null; error: string };

export async function loadWarehouseToEdit(
	id: string,
	fetchFn: FetchFn
): Promise<EditWarehousePageData> {
	try {
		return { warehouse: (await almacenesApi.get(id, fetchFn)).data as Almacen, error: null };
	} catch (error) {
		if (error instanceof ApiError && error.status === 401) toSignIn();
		return { warehouse: null, error: errorMessage(error, 'No se pudo cargar el almacén') };
	}
}
