import { redirect } from '@sveltejs/kit';
import { loadWarehouseToEdit } from '$lib/inventory/warehouses';
import type { PageLoad } from './$types';

export const load: PageLoad = async ({ fetch, params, parent }) => {
	if (!(await parent()).authed) redirect(302, '/auth/login');
	return loadWarehouseToEdit(params.id, fetch);
};
