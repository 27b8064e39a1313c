// The calls the re-pricing tools make; tests hand in fakes.
import { almacenesApi, productosApi, tasaApi, ventasApi } from '$lib/core/api';

export type RepricingCalls = Pick<
	typeof tasaApi,
	'actualizarPrecios' | 'getAutoSyncSettings' | 'updateAutoSyncSettings' | 'triggerAutoSync'
> & {
	listProducts: typeof productosApi.list;
	listWarehouses: typeof almacenesApi.list;
	getSalesSettings: typeof ventasApi.getConfig;
};

export const SERVICE_CALLS: RepricingCalls = {
	actualizarPrecios: tasaApi.actualizarPrecios,
	getAutoSyncSettings: tasaApi.getAutoSyncSettings,
	updateAutoSyncSettings: tasaApi.updateAutoSyncSettings,
	triggerAutoSync: tasaApi.triggerAutoSync,
	listProducts: productosApi.list,
	listWarehouses: almacenesApi.list,
	getSalesSettings: ventasApi.getConfig
};

/** Milliseconds since the epoch; tests stop the clock. */
export type Clock = () => number;
