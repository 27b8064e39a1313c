// The module frames' top bar at a desktop and a phone width: every action of the frame is
// there (in the bar, or on a phone in its menu), and the restaurant's mark only for restaurants.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { signedInOwner } from './accounts';
import { servedInterface } from './harness';

const account = (email: string) => ({ nombre: 'Prueba', email, clave: 'Clave-Segura9' });

const FRAMES = [
	{
		path: '/ventas/tasa-dolar',
		actions: [
			'Tasa de Cambio',
			'Mis Clientes',
			'Panel de Ventas',
			'Ajustes de Ventas',
			'Cerrar Sesión'
		]
	},
	{
		path: '/inventario/tasa-dolar',
		actions: [
			'Tasa de Cambio',
			'Categorías',
			'Buscar',
			'Compras y Facturas',
			'Nuevo Producto',
			'Cerrar Sesión'
		]
	},
	{ path: '/food/tasa-dolar', actions: ['Cerrar Sesión'] },
	{ path: '/home', actions: ['Cerrar Sesión'] }
];

const MORE = { name: 'Más opciones' };

async function open(page: Page, url: string, width: number): Promise<void> {
	await page.setViewportSize({ width, height: 844 });
	await page.goto(url);
	await page.getByTestId('navbar').waitFor();
}

describe('the frame actions in the top bar', () => {
	const served = servedInterface();

	it('a desktop shows them in the bar; a phone lists the same in its menu, without sideways scrolling', async () => {
		await signedInOwner(served.browser.context, served.service, account('duena.barra@example.com'));
		const page = await served.browser.context.newPage();
		const bar = page.getByTestId('navbar');
		const inBar = () =>
			bar.getByTestId('navbar-actions').locator('a, button').filter({ visible: true });
		for (const { path, actions } of FRAMES) {
			await open(page, `${served.service.url}${path}`, 1280);
			await expect.poll(() => inBar().allTextContents(), { timeout: 5_000 }).toEqual(actions);
			expect(await bar.getByRole('button', MORE).count()).toBe(0);

			await open(page, `${served.service.url}${path}`, 390);
			await bar.getByRole('button', MORE).click();
			const menu = page.getByTestId('navbar-actions-menu');
			expect(await menu.locator('a, button').allTextContents()).toEqual(actions);
			expect(await inBar().count()).toBe(0);
			expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(390);
			await page.keyboard.press('Escape');
			await expect.poll(() => menu.count()).toBe(0);
		}

		// A link chosen in the menu leads to its screen and closes the menu.
		await open(page, `${served.service.url}/ventas/tasa-dolar`, 390);
		await bar.getByRole('button', MORE).click();
		await page
			.getByTestId('navbar-actions-menu')
			.getByRole('link', { name: 'Mis Clientes' })
			.click();
		await page.waitForURL('**/ventas/clientes');
		expect(await page.getByTestId('navbar-actions-menu').count()).toBe(0);
		await page.close();
	});

	it('the restaurant frame carries the restaurant mark only for a restaurant', async () => {
		const page = await served.browser.context.newPage();
		for (const [email, plan, mark, subtitle] of [
			['tienda.marca@example.com', 'starter', 0, 'app'],
			['restaurante.marca@example.com', 'food', 1, 'food']
		] as const) {
			await signedInOwner(served.browser.context, served.service, account(email), plan);
			await open(page, `${served.service.url}/food/tasa-dolar`, 1280);
			await expect.poll(() => page.getByTestId('navbar-subtitle').textContent()).toBe(subtitle);
			expect(await page.getByTestId('restaurant-icon').count()).toBe(mark);
		}
		await page.close();
	});
});
