import { api, type FetchFn } from '../client';
import type { Payload } from '../types/common';

export const totpApi = {
	setup: (f?: FetchFn) => api.post('/totp/setup', undefined, f),
	verifySetup: (code: string, secret: string, f?: FetchFn) =>
		api.post('/totp/verify-setup', { code, secret }, f),
	verify: (code: string, f?: FetchFn) => api.post('/totp/verify', { code }, f),
	toggleEmployeeMode: (enabled: boolean, code: string, options: Payload, f?: FetchFn) =>
		api.post('/totp/toggle-employee-mode', { enabled, code, options }, f),
	status: (f?: FetchFn) => api.get('/totp/status', f),
	disable: (code: string, f?: FetchFn) => api.delete('/totp/disable', { code }, f),
	setDuration: (minutes: number, f?: FetchFn) =>
		api.post('/totp/duration', { duration_minutes: minutes }, f)
};
