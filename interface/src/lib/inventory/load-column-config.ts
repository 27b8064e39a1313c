import { redirect } from '@sveltejs/kit';
import {
	ApiError,
	errorMessage,
	productosApi,
	ventasApi,
	type ColumnConfig,
	type FetchFn
} from '$lib/core/api';
import { worksWithoutInventory } from './business-mode';
import { columnConfigOf } from './columns';

export type ColumnConfigPageData =
	| { config: ColumnConfig; noInventory: boolean; error: null }
	| { config: null; noInventory: boolean; error: string };

/**
 * The configuration to edit. Without it the screen shows the failure and saves nothing (saving
 * an empty editor would drop every custom column); the sales settings only add a warning.
 */
export async function loadColumnConfigPage(fetchFn?: FetchFn): Promise<ColumnConfigPageData> {
	const [config, settings] = await Promise.allSettled([
		productosApi.getColumnConfig(fetchFn),
		ventasApi.getConfig(fetchFn)
	]);
	const noInventory = settings.status === 'fulfilled' && worksWithoutInventory(settings.value.data);
	if (config.status === 'fulfilled')
		return {
			config: columnConfigOf(config.value.data as Partial<ColumnConfig> | null),
			noInventory,
			error: null
		};
	const failure: unknown = config.reason;
	if (failure instanceof ApiError && failure.status === 401) redirect(307, '/auth/login');
	return {
		config: null,
		noInventory,
		error: errorMessage(failure, 'Error al cargar la configuración de columnas')
	};
}
