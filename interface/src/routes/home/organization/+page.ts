import { loadOrganizationPage } from '$lib/organization';
import type { PageLoad } from './$types';

// The root loader decides first whether this person may open the screen at all: a role sent
// elsewhere must not ask the service for the organization on the way out.
export const load: PageLoad = async ({ fetch, parent }) => {
	await parent();
	return loadOrganizationPage(fetch);
};
