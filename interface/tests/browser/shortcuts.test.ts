// Keyboard shortcuts and their panel for a signed-in person, in Chromium against the real service.
import { describe, expect, it } from 'vitest';
import { allowPageErrors, servedInterface, SIGNED_OUT_CHECK } from './harness';
import { signedInOwner } from './accounts';

describe('keyboard shortcuts in Chromium', () => {
	const served = servedInterface();

	it('Ctrl+K types in a field and opens the product search elsewhere; the panel lists them', async () => {
		const email = 'atajos.frame@example.com';
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Prueba',
			email,
			clave: 'Clave-Segura9'
		});
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/home/cambiar-contrasena`);
		// Whether the last key press was taken from the page (a listener after the frame's own).
		await page.evaluate(() =>
			window.addEventListener('keydown', (e) => ((window as any).__taken = e.defaultPrevented))
		);
		const field = page.locator('input').first();
		await field.click();
		await page.keyboard.press('k');
		await page.keyboard.press('Control+k');
		expect(await field.inputValue()).toBe('k');
		expect(await page.evaluate(() => (window as any).__taken)).toBe(false);
		expect(new URL(page.url()).pathname).toBe('/home/cambiar-contrasena');

		const panelButton = page.getByRole('button', { name: 'Atajos de teclado' });
		await panelButton.click();
		const panel = page.getByTestId('shortcuts-panel');
		await expect.poll(() => panel.locator('h3').allTextContents()).toEqual(['General']);
		expect(await panel.getByText('Buscar producto').count()).toBe(1);
		expect(await panel.locator('kbd').first().textContent()).toBe('Ctrl');
		await page.keyboard.press('Escape');
		await expect.poll(() => panel.count()).toBe(0);
		// The host's menu asks for it with a page-wide event.
		await page.evaluate(() => window.dispatchEvent(new Event('negova-open-shortcuts')));
		await panel.waitFor();
		await page.keyboard.press('Escape');
		await expect.poll(() => panel.count()).toBe(0);

		await field.evaluate((element) => (element as HTMLElement).blur());
		await page.keyboard.press('Control+k');
		const path = () => new URL(page.url()).pathname;
		await expect.poll(path).toBe('/inventario/buscar');
		await page.getByTestId('app-root').waitFor();
		await page.keyboard.press('Control+h');
		await expect.poll(path).toBe('/home');
		await page.close();
	});

	it('signed out, the keys belong to the browser', async () => {
		allowPageErrors(SIGNED_OUT_CHECK);
		await served.browser.context.clearCookies();
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/auth/login`);
		await page.getByTestId('navbar').waitFor();
		await page.locator('body').click();
		await page.keyboard.press('Control+k');
		await page.waitForTimeout(300);
		expect(new URL(page.url()).pathname).toBe('/auth/login');
		expect(await page.getByRole('button', { name: 'Atajos de teclado' }).count()).toBe(0);
		await page.close();
	});
});
