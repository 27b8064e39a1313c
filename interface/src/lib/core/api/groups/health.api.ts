import { api, type FetchFn } from '../client';
import type { HealthData } from '../types/health';

export const healthApi = {
	health: (f?: FetchFn) => api.get<HealthData>('/health', f)
};
