import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, api, healthApi, setApiBase } from '$lib/core/api';
import { databaseKinds, startService, type RunningService } from './harness';

const DESKTOP_ORIGIN = 'negova://app';

describe.each(databaseKinds())('service foundation on %s', (database) => {
	let service: RunningService;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	it('health answers the envelope with the database kind', async () => {
		const answer = await healthApi.health();
		expect(answer).toMatchObject({
			success: true,
			data: { status: 'ok', database, version: expect.any(String) as string }
		});
	});

	it.each(['GET', 'POST', 'DELETE'] as const)(
		'an unknown path (%s) raises ApiError 404 "Ruta no encontrada" with its context',
		async (verb) => {
			const call =
				verb === 'GET'
					? api.get('/no-existe/nada')
					: verb === 'POST'
						? api.post('/no-existe/nada', {})
						: api.delete('/no-existe/nada');
			const raised = await call.catch((e: unknown) => e);
			expect(raised).toBeInstanceOf(ApiError);
			expect(raised).toMatchObject({
				status: 404,
				message: 'Ruta no encontrada',
				context: { endpoint: '/no-existe/nada', method: verb }
			});
		}
	);

	it('the 404 body is itself a full envelope', async () => {
		const response = await fetch(`${service.url}/api/v1/no-existe`);
		expect(response.status).toBe(404);
		expect(response.headers.get('content-type')).toMatch(/application\/json/);
		expect(await response.json()).toMatchObject({ success: false, message: 'Ruta no encontrada' });
	});

	describe('CORS preflight', () => {
		const preflight = (origin: string) =>
			fetch(`${service.url}/api/v1/auth/login`, {
				method: 'OPTIONS',
				headers: {
					Origin: origin,
					'Access-Control-Request-Method': 'POST',
					'Access-Control-Request-Headers': 'authorization, content-type, x-client-type'
				}
			});

		it('the desktop origin is allowed with the headers the client sends', async () => {
			const response = await preflight(DESKTOP_ORIGIN);
			expect(response.status).toBeLessThan(300);
			expect(response.headers.get('access-control-allow-origin')).toBe(DESKTOP_ORIGIN);
			const allowed = (response.headers.get('access-control-allow-headers') ?? '').toLowerCase();
			for (const header of ['authorization', 'content-type', 'x-client-type']) {
				expect(allowed).toContain(header);
			}
			expect(response.headers.get('access-control-allow-methods') ?? '').toContain('POST');
		});

		it('an unlisted origin gets no CORS headers', async () => {
			const response = await preflight('https://evil.example');
			expect(response.headers.get('access-control-allow-origin')).toBeNull();
			expect(response.headers.get('access-control-allow-headers')).toBeNull();
		});
	});
});
