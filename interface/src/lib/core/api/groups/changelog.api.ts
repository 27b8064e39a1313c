import { api, type FetchFn } from '../client';

export const changelogApi = {
	get: (f?: FetchFn) => api.get('/changelog', f)
};
