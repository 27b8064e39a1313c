import { api, type FetchFn } from '../client';
import type { Payload } from '../types/common';

export const profileApi = {
	get: (f?: FetchFn) => api.get('/profile/', f),
	update: (body: Payload, f?: FetchFn) => api.put('/profile/', body, f),
	changePassword: (body: Payload, f?: FetchFn) => api.post('/profile/password', body, f),
	getUiPrefs: (f?: FetchFn) => api.get('/profile/ui-prefs', f),
	updateUiPrefs: (body: Payload, f?: FetchFn) => api.put('/profile/ui-prefs', body, f)
};
