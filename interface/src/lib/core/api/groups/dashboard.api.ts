import { api, type FetchFn } from '../client';
import { buildQuery } from '../query';

export const dashboardApi = {
	home: (f?: FetchFn) => api.get('/dashboard/', f),
	/** The same summary under the path the background worker caches. */
	homeSummary: (f?: FetchFn) => api.get('/dashboard/home', f),
	alertas: (warehouseId?: string | null, f?: FetchFn) =>
		api.get(`/dashboard/alertas/${buildQuery({ warehouse_id: warehouseId })}`, f),
	switchOrg: (organizationId: string, f?: FetchFn) =>
		api.post('/dashboard/switch-org', { organization_id: organizationId }, f),
	pinOrg: (organizationId: string, f?: FetchFn) =>
		api.post('/dashboard/pin-org', { organization_id: organizationId }, f),
	aiContext: (f?: FetchFn) => api.get('/dashboard/ai-context/', f),
	dailyContent: (f?: FetchFn) => api.get('/dashboard/daily-content/', f)
};
