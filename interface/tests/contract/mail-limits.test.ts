// Requests that send mail are limited per client address: the service cannot be used to mail
// strangers in bulk, and a refusal neither creates nor sends anything.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, authApi, setApiBase } from '$lib/core/api';
import { startService, type RunningService } from './harness';
import { TEST_PASSWORD, cookieJarFetch } from './auth-support';

const signUp = (email: string) =>
	authApi.register(
		{
			first_name: 'Ana',
			email,
			phone: '04121234567',
			password: TEST_PASSWORD,
			selected_plan: 'starter',
			billing_cycle: 'monthly'
		},
		cookieJarFetch()
	);

describe('mail limits', () => {
	let service: RunningService;

	beforeAll(async () => {
		service = await startService({ mailLimits: '3,20,500' });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	it('refuses the fourth request from one address, whatever its kind, with 429', async () => {
		await signUp('una@example.com');
		await authApi.forgotPassword('nadie@example.com', cookieJarFetch());
		await authApi.resendVerification('una@example.com', cookieJarFetch());

		const refused = await signUp('otra@example.com').catch((e: unknown) => e);
		expect(refused).toBeInstanceOf(ApiError);
		expect((refused as ApiError).status).toBe(429);
		expect((refused as ApiError).message).toBe(
			'Se enviaron demasiados correos en poco tiempo. Intenta de nuevo en una hora.'
		);
		// Nothing was created: the address is still free for a later sign-up.
		const login = await authApi
			.login('otra@example.com', TEST_PASSWORD, cookieJarFetch())
			.catch((e: unknown) => e);
		expect((login as ApiError).status).toBe(401);
	});
});
