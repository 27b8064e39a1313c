import { api, type FetchFn } from '../client';

export const totpApi = {
	setup: (f?: FetchFn) => api.post('/totp/setup', undefined, f),
	verifySetup: (code: string, secret: string, f?: FetchFn) =>
		api.post('/totp/verify-setup', { code, secret }, f),
	verify: (code: string, f?: FetchFn) => api.post('/totp/verify', { code }, f),
	/** `options` are the sections to lock. */
	toggleEmployeeMode: (enabled: boolean, code: string, options: string[], f?: FetchFn) =>
		api.post('/totp/toggle-employee-mode', { enabled, code, options }, f),
	status: (f?: FetchFn) => api.get('/totp/status', f),
	disable: (code: string, f?: FetchFn) => api.delete('/totp/disable', { code }, f),
	/** While employee mode is on the service asks for the current code too. */
	setDuration: (minutes: number, code?: string, f?: FetchFn) =>
		api.post('/totp/duration', { duration_minutes: minutes, ...(code ? { code } : {}) }, f)
};
