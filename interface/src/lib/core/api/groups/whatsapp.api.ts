import { api, type FetchFn } from '../client';
import type { Payload } from '../types/common';

export const whatsappApi = {
	status: (f?: FetchFn) => api.get('/whatsapp/status', f),
	sendReminder: (body: Payload, f?: FetchFn) => api.post('/whatsapp/send-reminder', body, f),
	sendBulk: (body?: Payload, f?: FetchFn) =>
		api.post('/whatsapp/send-bulk-reminders', body ?? {}, f)
};
