import { redirect } from '@sveltejs/kit';
import { ApiError, organizationApi, type FetchFn } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { loadFailure } from './load-failure';
import { organizationViewOf, type OrganizationView } from './organization-view';

export type OrganizationPageData =
	{ view: OrganizationView; error: null } | { view: null; error: string };

/** The view before the screen shows; a refusal leaves for /home, a lost session for sign-in. */
export async function loadOrganizationPage(fetchFn: FetchFn): Promise<OrganizationPageData> {
	try {
		return { view: organizationViewOf((await organizationApi.get(fetchFn)).data), error: null };
	} catch (error) {
		if (error instanceof ApiError && error.status === 401) redirect(307, '/auth/login');
		const failure = loadFailure(error);
		toast.error(failure.message, failure.goHome ? { reportable: false } : undefined);
		if (failure.goHome) redirect(307, '/home');
		return { view: null, error: failure.message };
	}
}
