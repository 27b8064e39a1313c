import { api, type FetchFn } from '../client';

export const accountApi = {
	delete: (password: string, f?: FetchFn) => api.post('/account/delete', { password }, f)
};
