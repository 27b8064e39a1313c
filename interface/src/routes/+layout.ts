import { redirect } from '@sveltejs/kit';
import { loadJson } from '$lib/core/api';
import { loadRoot, session, type SessionRecord } from '$lib/core/session';
import type { LayoutLoad } from './$types';

// Every route is rendered in the page: the service and the desktop host serve one index.html.
export const ssr = false;
export const prerender = false;

export const load: LayoutLoad = async ({ url, fetch }) => {
	const mark = session.mark();
	const outcome = await loadRoot({
		url,
		online: navigator.onLine,
		readSnapshot: () => session.readSnapshot(),
		fetchMe: () => loadJson<{ data?: SessionRecord | null }>('/auth/me', fetch),
		forgetSession: () => session.forgetUnlessChanged(mark)
	});
	if ('redirect' in outcome) redirect(302, outcome.redirect);
	return outcome.data;
};
