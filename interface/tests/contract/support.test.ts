import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ApiError, setApiBase, supportApi } from '$lib/core/api';
import type { ErrorReportBody } from '$lib/core/api/types/support';
import { databaseKinds, startService, type RunningService } from './harness';
import { cookieJarFetch, signedUpOwner, statusOf } from './auth-support';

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

		const browser = await signedUpOwner(service, 'reporta@example.com');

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
