import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, authApi, setApiBase, supportApi } from '$lib/core/api';
import type { ErrorReportBody } from '$lib/core/api/types/support';
import { databaseKinds, startService, type RunningService } from './harness';
import { codeFromOutbox, cookieJarFetch } from './auth-support';

const PASSWORD = 'Clave-Segura9';

const statusOf = (call: Promise<unknown>) =>
	call.then(
		() => 200,
		(e: unknown) => (e instanceof ApiError ? e.status : -1)
	);

const report = (notes = ''): ErrorReportBody => ({
	ruta: '/ventas/nueva?warehouse_id=1',
	error_message: 'Error al registrar la venta',
	error_details: {
		printer_diagnostics: null,
		last_api_error: { status: 500, message: 'Error interno del servidor' },
		recent_console_errors: [],
		network: { online: true },
		source: 'toast'
	},
	user_notes: notes,
	client_info: {
		user_agent: 'vitest',
		screen: '1280x720 (1920x1080)',
		online: true,
		app_version: '1.183.0',
		timestamp_client: new Date().toISOString()
	}
});

describe.each(databaseKinds())('error reports on %s', (database) => {
	let service: RunningService;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	it('a signed-in person reports, within limits of size and pace', async () => {
		expect(await statusOf(supportApi.reportError(report(), cookieJarFetch()))).toBe(401);

		const browser = cookieJarFetch();
		const email = 'reporta@example.com';
		await authApi.register(
			{
				first_name: 'Rita',
				email,
				phone: '04121234567',
				password: PASSWORD,
				selected_plan: 'starter',
				billing_cycle: 'monthly'
			},
			browser
		);
		await authApi.verifyEmail(email, await codeFromOutbox(service.dataDir, email), browser);
		await authApi.login(email, PASSWORD, browser);

		const answer = await supportApi.reportError(report('Pasó al cobrar'), browser);
		expect(answer.success).toBe(true);
		expect(answer.data?._id).toMatch(/^[0-9a-f]{24}$/);
		expect(await statusOf(supportApi.reportError(report('x'.repeat(40 * 1024)), browser))).toBe(
			413
		);
		for (let i = 1; i < 10; i++) await supportApi.reportError(report(), browser);
		const refusal = await supportApi.reportError(report(), browser).catch((e: unknown) => e);
		expect(refusal).toMatchObject({ status: 429 });
		expect((refusal as ApiError).message).toMatch(/minutos/);
	});
});
