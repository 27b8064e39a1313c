// Toasts, diagnostic reports and the error screens in Chromium, against the real service.
import type { Page } from 'playwright-core';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { api, authApi, setApiBase } from '$lib/core/api';
import { codeFromOutbox, cookieJarFetch } from '../contract/auth-support';
import { allowPageErrors, failedLoad, servedInterface, SIGNED_OUT_CHECK } from './harness';

const account = { email: 'soporte.prueba@example.com', clave: 'Reporte-2026x' };
const REPORT_PATH = '/api/v1/support/report-error';

/**
 * Waits for the next diagnostic report: the body the page sent, once the service answered
 * that it stored it (its id).
 */
async function nextStoredReport(
	page: Page,
	send: () => Promise<void>
): Promise<Record<string, any>> {
	const answer = page.waitForResponse((r) => r.url().endsWith(REPORT_PATH));
	await send();
	const response = await answer;
	expect(response.status()).toBe(200);
	expect((await response.json()).data._id).toMatch(/^[0-9a-f]{24}$/);
	return response.request().postDataJSON() as Record<string, any>;
}

describe('toasts and error reports in Chromium', () => {
	const served = servedInterface();
	let page: Page;
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	beforeAll(async () => {
		setApiBase(served.service.url);
		const jar = cookieJarFetch();
		await api.post(
			'/auth/register',
			{
				first_name: 'Sofía',
				email: account.email,
				phone: '04121234567',
				password: account.clave,
				selected_plan: 'starter',
				billing_cycle: 'monthly'
			},
			jar
		);
		await authApi.verifyEmail(
			account.email,
			await codeFromOutbox(served.service.dataDir, account.email),
			jar
		);
		page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/auth/login`);
		await page.getByLabel('Correo electrónico').fill(account.email);
		await page.locator('#login-password').fill(account.clave);
		await page.getByRole('button', { name: 'Inicia Sesión' }).click();
		await page.waitForURL((url) => !url.pathname.startsWith('/auth/login'));
	});

	/** The devices screen, with its list answered by a broken gateway page instead of JSON. */
	async function devicesWithServerFailure(): Promise<void> {
		allowPageErrors(failedLoad(500, '/api/v1/auth/sessions'));
		await page.route('**/api/v1/auth/sessions', (route) =>
			route.fulfill({ status: 500, contentType: 'text/html', body: '<h1>500</h1>' })
		);
		await page.goto(`${served.service.url}/home/dispositivos`);
	}

	it('a server failure toast reports itself in one tap, and the service stores the report', async () => {
		await devicesWithServerFailure();
		const shown = page.getByTestId('toast-error').filter({ hasText: 'Error del servidor (500)' });
		await shown.waitFor();

		const report = await nextStoredReport(page, () =>
			shown.getByRole('button', { name: 'Reportar problema' }).click()
		);
		await shown.getByText('Reportado', { exact: true }).waitFor();
		expect(report).toMatchObject({
			ruta: '/home/dispositivos',
			error_message: 'Error del servidor (500)',
			user_notes: 'Reportado con un toque desde notificacion Toast en pantalla',
			error_details: {
				source: 'toast_notification',
				toast_type: 'error',
				toast_id: expect.stringMatching(/^toast-\d+$/),
				last_api_error: { status: 500, context: { endpoint: '/auth/sessions', method: 'GET' } },
				network: { online: true },
				// The Bluetooth printer's state travels with every report.
				printer_diagnostics: expect.objectContaining({ estado: 'desconectado', device_id: null })
			},
			client_info: { online: true, app_version: '1.183.0' }
		});
		expect(report.client_info.screen).toMatch(/^\d+x\d+ \(\d+x\d+\)$/);

		// The same failure again: already reported, so the badge shows at once.
		await page.reload();
		const again = page.getByTestId('toast-error').filter({ hasText: 'Error del servidor (500)' });
		await again.getByText('Reportado', { exact: true }).waitFor();
		expect(await again.getByRole('button', { name: 'Reportar problema' }).count()).toBe(0);
		await page.unroute('**/api/v1/auth/sessions');
	});

	it('shows "Sin Conexión" while offline and "En línea" for a moment after', async () => {
		await page.goto(`${served.service.url}/home/dispositivos`);
		await page.getByRole('heading', { name: 'Dispositivos Activos' }).waitFor();
		await served.browser.context.setOffline(true);
		await page.getByText('Sin Conexión', { exact: true }).waitFor();
		await served.browser.context.setOffline(false);
		await page.getByText('En línea', { exact: true }).waitFor();
		await page.getByText('Sin Conexión', { exact: true }).waitFor({ state: 'detached' });
		await page.getByText('En línea', { exact: true }).waitFor({ state: 'detached', timeout: 5000 });
	});

	const errorPageActions = () =>
		page
			.getByRole('main')
			.locator('a, button')
			.evaluateAll((nodes) => nodes.map((n) => n.textContent?.trim()));

	it.each([
		['/no-existe-esta-pagina', 'Página no encontrada', 'La página que buscas no existe.'],
		[
			'/ventas/clientes',
			'Esta sección estará disponible pronto',
			'Estamos terminando esta pantalla. Mientras tanto, puedes seguir trabajando desde el inicio.'
		]
	])('%s says "%s", claims no server error and offers no report', async (path, title, text) => {
		await page.goto(`${served.service.url}${path}`);
		await page.getByRole('heading', { name: title }).waitFor();
		await page.getByText(text).waitFor();
		expect(await errorPageActions()).toEqual(['Volver', 'Ir al inicio']);
		expect(await page.getByTestId('error-status').count()).toBe(0);

		await served.browser.context.setOffline(true);
		await page.getByRole('heading', { name: 'Sin conexión' }).waitFor();
		expect(await errorPageActions()).toEqual(['Ir al inicio']);
		await served.browser.context.setOffline(false);
	});

	it('a screen that fails offers retry and a diagnostic the service stores', async () => {
		await page.goto(`${served.service.url}/home`);
		await page.getByTestId('app-root').waitFor();
		// The next screen's code breaks as it loads: a real fault, not a missing page.
		allowPageErrors(/pantalla rota/);
		await page.route('**/_app/immutable/nodes/**', (route) =>
			route.fulfill({ contentType: 'text/javascript', body: 'throw new Error("pantalla rota");' })
		);
		await page.getByRole('link', { name: 'Dispositivos Activos' }).click();
		await page.getByRole('heading', { name: 'Algo salió mal' }).waitFor();
		await page.getByText('Ocurrió un error inesperado.').waitFor();
		expect(await page.getByTestId('error-status').textContent()).toContain(
			'Error del servidor (500)'
		);
		expect(await errorPageActions()).toEqual(['Ir al inicio', 'Reintentar', 'Enviar diagnóstico']);

		const report = await nextStoredReport(page, () =>
			page.getByRole('button', { name: 'Enviar diagnóstico' }).click()
		);
		await page
			.getByText('Diagnostico enviado al panel de soporte. Gracias por tu colaboracion.')
			.waitFor();
		expect(await errorPageActions()).toEqual(['Ir al inicio', 'Reintentar']);
		expect(report).toMatchObject({
			error_message: 'Ocurrió un error inesperado.',
			user_notes: 'Reportado desde la pantalla de error global.',
			error_details: { source: 'global_error_boundary', title: 'Algo salió mal', statusCode: 500 }
		});
		await page.unroute('**/_app/immutable/nodes/**');
	});

	it('the offline screen offers retry and the way home', async () => {
		await page.goto(`${served.service.url}/offline`);
		await page.getByRole('heading', { name: 'Sin conexión' }).waitFor();
		await page
			.getByText(
				'Verifica tu conexión a internet para continuar usando Negova. Tus datos están a salvo.'
			)
			.waitFor();
		const labels = await page
			.getByRole('main')
			.locator('a, button')
			.evaluateAll((nodes) => nodes.map((n) => n.textContent?.trim()));
		expect(labels).toEqual(['Reintentar', 'Ir al inicio']);
	});
});
