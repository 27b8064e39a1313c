import { loadOrganizationPage } from '$lib/organization';
import type { PageLoad } from './$types';

export const load: PageLoad = ({ fetch }) => loadOrganizationPage(fetch);
