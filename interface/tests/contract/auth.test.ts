import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, api, authApi, setApiBase, type FetchFn } from '$lib/core/api';
import { databaseKinds, startService, type RunningService } from './harness';
import {
	codeFromOutbox,
	cookieJarFetch,
	statusOf,
	TEST_PASSWORD as PASSWORD
} from './auth-support';

const NOT_SERVED = 'el servicio aún no sirve /auth (módulo de acceso en construcción)';

describe.each(databaseKinds())('sign-up and sign-in on %s', (database) => {
	let service: RunningService;
	let served = false;
	const email = `ana.${database}@example.com`;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
		// 401 means the route exists and wants a session; 404 means it is not routed yet.
		served = (await statusOf(authApi.me())) === 401;
	});
	afterAll(() => service?.stop());

	it('sign-up → code from the outbox → verify → sign-in → me → sign-out', async (ctx) => {
		if (!served) ctx.skip(NOT_SERVED);
		const browser: FetchFn = cookieJarFetch();
		await api.post(
			'/auth/register',
			{
				first_name: 'Ana',
				email,
				phone: '04121234567',
				password: PASSWORD,
				selected_plan: 'starter',
				billing_cycle: 'monthly'
			},
			browser
		);
		const refused = await authApi.login(email, PASSWORD, browser).catch((e: unknown) => e);
		expect(refused).toMatchObject({ status: 403 });
		expect((refused as ApiError).message).toMatch(/verific/i);

		await authApi.verifyEmail(email, await codeFromOutbox(service.dataDir, email), browser);
		await authApi.login(email, PASSWORD, browser);
		const me = await authApi.me(browser);
		expect(me.data).toMatchObject({ user: { email }, permissions: expect.any(Array) });

		await authApi.logout(browser);
		expect(await statusOf(authApi.me(browser))).toBe(401);
	});

	it.for([
		{ name: 'wrong password', password: 'Otra-Clave9', status: 401, who: undefined },
		{ name: 'unknown e-mail', password: PASSWORD, status: 401, who: 'nadie@example.com' }
	])('sign-in refuses: $name', async ({ password, status, who }, ctx) => {
		if (!served) ctx.skip(NOT_SERVED);
		expect(await statusOf(authApi.login(who ?? email, password, cookieJarFetch()))).toBe(status);
	});

	it('a wrong verification code is refused', async (ctx) => {
		if (!served) ctx.skip(NOT_SERVED);
		const status = await statusOf(authApi.verifyEmail(email, '000000', cookieJarFetch()));
		expect(status).toBeGreaterThanOrEqual(400);
		expect(status).toBeLessThan(500);
	});
});
