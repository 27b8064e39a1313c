import { isDesktop } from '../../host/bridge';
import { api, request, type FetchFn } from '../client';
import { desktopClientHeaders, keepBearerToken } from '../desktop-sign-in';
import { enc } from '../query';
import { setBearerToken } from '../token';
import type { LoginData, RegisterBody } from '../types/auth';

// Held in memory only, from the code check to the new password: the three steps are one page visit.
let resetGrant: string | null = null;

export const authApi = {
	me: (f?: FetchFn) => api.get('/auth/me', f),
	/** Inside the desktop host the service answers with a bearer token, kept for later calls. */
	login: async (email: string, password: string, f?: FetchFn) => {
		const body = { email, password };
		const answer = await request<LoginData>('POST', '/auth/login', body, desktopClientHeaders(), f);
		keepBearerToken(answer.data);
		return answer;
	},
	register: (body: RegisterBody, f?: FetchFn) => api.post('/auth/register', body, f),
	resendVerification: (email: string, f?: FetchFn) =>
		api.post('/auth/resend-verification', { email }, f),
	logout: async (f?: FetchFn) => {
		const answer = await api.post('/auth/logout', undefined, f);
		if (isDesktop()) setBearerToken(null);
		return answer;
	},
	pwaAckVersionState: (deviceId: string, f?: FetchFn) =>
		api.get(`/auth/pwa-ack-version?device_id=${enc(deviceId)}`, f),
	pwaAckVersion: (swVersion: string, deviceId: string, f?: FetchFn) =>
		api.post('/auth/pwa-ack-version', { sw_version: swVersion, device_id: deviceId }, f),
	forgotPassword: (email: string, f?: FetchFn) => api.post('/auth/forgot-password', { email }, f),
	/** The service answers the code check with a single-use grant that the last step must show. */
	resetPasswordVerify: async (email: string, code: string, f?: FetchFn) => {
		const answer = await api.post<{ reset_token?: unknown }>(
			'/auth/reset-password-verify',
			{ email, code },
			f
		);
		const grant = answer.data?.reset_token;
		resetGrant = typeof grant === 'string' && grant ? grant : null;
		return answer;
	},
	resetPassword: async (email: string, password: string, confirmPassword: string, f?: FetchFn) => {
		const body = { email, password, confirm_password: confirmPassword };
		// The grant also travels as a cookie, but not to the desktop host's cross-site page.
		const answer = await api.post(
			'/auth/reset-password',
			{ ...body, reset_token: resetGrant ?? undefined },
			f
		);
		resetGrant = null;
		return answer;
	},
	verifyEmail: (email: string, code: string, f?: FetchFn) =>
		api.post('/auth/verify-email', { email, code }, f),
	onboardingComplete: (f?: FetchFn) => api.post('/auth/onboarding-complete', undefined, f),
	getSessions: (f?: FetchFn) => api.get('/auth/sessions', f),
	revokeSession: (id: string, f?: FetchFn) => api.delete(`/auth/sessions/${enc(id)}`, undefined, f),
	revokeOtherSessions: (f?: FetchFn) => api.delete('/auth/sessions/others', undefined, f)
};
