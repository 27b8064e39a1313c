// The root loader's role guards and the frames' sign-out, in Chromium against the real service.
import { describe, expect, it } from 'vitest';
import { allowPageErrors, failedLoad, servedInterface, SIGNED_OUT_CHECK } from './harness';
import { signedInMember, signedInOwner } from './accounts';

const account = (email: string) => ({ nombre: 'Prueba', email, clave: 'Clave-Segura9' });

describe('role guards in Chromium', () => {
	const served = servedInterface();
	const waiter = 'mesero.frame@example.com';

	it('a waiter opening the point of sale lands on the tables, online and with the service down', async () => {
		await signedInMember(served.browser.context, served.service, account(waiter), 'mesero', 'food');
		const page = await served.browser.context.newPage();

		for (const address of ['/ventas/nueva', '/home/organization']) {
			await page.goto(`${served.service.url}${address}`);
			await page.waitForURL('**/food/mesas');
		}
		// A page below an allowed prefix stays where it is.
		await page.goto(`${served.service.url}/food/comanda/123`);
		await page.getByTestId('app-root').waitFor();
		expect(new URL(page.url()).pathname).toBe('/food/comanda/123');

		// The service cannot be reached: the snapshot still confines the waiter.
		allowPageErrors(failedLoad('ERR_CONNECTION_REFUSED', '/api/v1/auth/me'));
		await page.route('**/api/v1/auth/me', (route) => route.abort('connectionrefused'));
		await page.goto(`${served.service.url}/ventas/nueva`);
		await page.waitForURL('**/food/mesas');
		await page.close();
	});

	it('a restaurant owner opening the point of sale is sent to the tables', async () => {
		await signedInOwner(
			served.browser.context,
			served.service,
			account('duena.restaurante@example.com'),
			'food'
		);
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/ventas/nueva`);
		await page.waitForURL('**/food/mesas');
		await page.close();
	});

	it('"Cerrar Sesión" in a frame signs out here and on the service', async () => {
		const owner = 'duena.frame@example.com';
		await signedInOwner(served.browser.context, served.service, account(owner));
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/ventas/tasa-dolar`);
		const bar = page.getByTestId('navbar');
		await expect
			.poll(() => bar.getByRole('link').allTextContents())
			.toEqual(
				expect.arrayContaining([
					'Tasa de Cambio',
					'Mis Clientes',
					'Panel de Ventas',
					'Ajustes de Ventas'
				])
			);
		// The calculator sits in the frame, once.
		expect(await page.getByRole('button', { name: 'Calculadora', exact: true }).count()).toBe(1);

		allowPageErrors(SIGNED_OUT_CHECK);
		await bar.getByRole('button', { name: 'Cerrar Sesión' }).click();
		await page.waitForURL('**/auth/login');
		expect(await page.evaluate(() => localStorage.getItem('negova_auth_snapshot_v1'))).toBeNull();
		await page.goto(`${served.service.url}/home`);
		await page.waitForURL('**/auth/login');
		await page.close();
	});
});
