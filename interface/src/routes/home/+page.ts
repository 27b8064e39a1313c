import { redirect } from '@sveltejs/kit';
import type { PageLoad } from './$types';

// Home is for a signed-in person (or one known from this device's snapshot).
export const load: PageLoad = async ({ parent }) => {
	if (!(await parent()).authed) redirect(302, '/auth/login');
};
