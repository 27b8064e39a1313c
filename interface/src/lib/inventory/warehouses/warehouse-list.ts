// Reading the warehouse list, with the device's copy standing in when the service cannot answer.
import { almacenesApi, ApiError, errorMessage, type Almacen, type FetchFn } from '$lib/core/api';
import { rememberedWarehouses, rememberWarehouses } from './warehouse-cache';
import { warehousesOf } from './wire-data';

export interface WarehouseList {
	warehouses: Almacen[];
	/** Why there is no list to show; null when there is one. */
	error: string | null;
	/** The list is this device's last copy, not the service's answer. */
	fromCache: boolean;
}

export type ListCalls = Pick<typeof almacenesApi, 'list'>;

/** The list, or 'signed-out' when the service no longer knows the person. */
export async function readWarehouseList(
	calls: ListCalls = almacenesApi,
	fetchFn?: FetchFn
): Promise<WarehouseList | 'signed-out'> {
	try {
		const warehouses = warehousesOf((await calls.list(fetchFn)).data);
		rememberWarehouses(warehouses);
		return { warehouses, error: null, fromCache: false };
	} catch (error) {
		if (error instanceof ApiError && error.status === 401) return 'signed-out';
		const remembered = rememberedWarehouses();
		return remembered
			? { warehouses: remembered, error: null, fromCache: true }
			: {
					warehouses: [],
					error: errorMessage(error, 'Error al cargar almacenes'),
					fromCache: false
				};
	}
}
