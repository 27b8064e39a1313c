// The manual rate refresh, once per local day, against the real service and a stand-in of
// the public rate service.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { signedInOwner } from './accounts';
import { allowPageErrors, failedLoad, servedInterface } from './harness';

const refreshButton = (page: Page) =>
	page.getByRole('button', { name: /^(Refrescar BCV|Refrescado hoy)$/ });

describe('the manual rate refresh in Chromium', () => {
	const served = servedInterface({ oficial: '36.5' });
	let page: Page;

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Rita',
			email: 'rita@example.com',
			clave: 'Tasas2025x'
		});
		page = await served.browser.context.newPage();
	});

	async function open() {
		await page.goto(`${served.service.url}/ventas/tasa-dolar`);
		await page.getByRole('heading', { name: 'Tasa de Cambio' }).waitFor();
	}

	it('allows one refresh a day, and the service refuses a second one the device forgot', async () => {
		await open();
		await page.evaluate(() => localStorage.removeItem('last_tasa_refresh_date'));
		await open();
		await expect.poll(() => refreshButton(page).textContent()).toContain('Refrescar BCV');
		expect(await refreshButton(page).getAttribute('title')).toBe('Refrescar tasa manualmente');

		await refreshButton(page).click();
		await page.getByText('Solo puedes actualizar la tasa manualmente').waitFor();
		await page.getByRole('button', { name: 'Entendido, Refrescar' }).click();
		await page.getByText('Tasa de cambio oficial (BCV) actualizada con éxito').waitFor();
		await expect.poll(() => page.getByTestId('tasas').textContent()).toContain('36,50');

		// Today's local date is kept, and the button stays off across a reload.
		for (const step of ['just refreshed', 'after a reload']) {
			if (step === 'after a reload') await open();
			await expect.poll(() => refreshButton(page).textContent()).toContain('Refrescado hoy');
			expect(await refreshButton(page).isDisabled()).toBe(true);
			expect(await refreshButton(page).getAttribute('title')).toBe('Ya has refrescado la tasa hoy');
		}
		const stored = await page.evaluate(() => localStorage.getItem('last_tasa_refresh_date'));
		const today = await page.evaluate(() => new Date().toLocaleDateString('en-CA'));
		expect(stored).toBe(today);

		// A day later for the device: the button comes back; today's refresh is still spent.
		allowPageErrors(failedLoad(429, '/api/v1/tasa/?refresh=true'));
		await page.evaluate(() => localStorage.setItem('last_tasa_refresh_date', '2000-01-01'));
		await open();
		await expect.poll(() => refreshButton(page).textContent()).toContain('Refrescar BCV');
		await refreshButton(page).click();
		await page.getByRole('button', { name: 'Entendido, Refrescar' }).click();
		await page.getByText('Ya se refrescó la tasa hoy').waitFor();
	});
});
