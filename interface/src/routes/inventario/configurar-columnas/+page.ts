import { loadColumnConfigPage } from '$lib/inventory';
import type { PageLoad } from './$types';

export const load: PageLoad = async ({ fetch, parent }) => {
	await parent();
	return loadColumnConfigPage(fetch);
};
