import type { PageLoad } from './$types';

export const load: PageLoad = ({ params, url }) => ({
	id: params.id,
	from: url.searchParams.get('from')
});
