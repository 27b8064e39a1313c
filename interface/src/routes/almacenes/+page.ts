import { redirect } from '@sveltejs/kit';
import { loadWarehousesPage } from '$lib/inventory/warehouses';
import type { PageLoad } from './$types';

export const load: PageLoad = async ({ fetch, parent }) => {
	if (!(await parent()).authed) redirect(302, '/auth/login');
	return loadWarehousesPage(fetch);
};
