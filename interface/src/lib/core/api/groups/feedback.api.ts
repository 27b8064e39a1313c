import { api, type FetchFn } from '../client';
import type { Payload } from '../types/common';

export const feedbackApi = {
	send: (body: Payload, f?: FetchFn) => api.post('/feedback/', body, f)
};
