// The one-off re-pricing of bolívar prices on the inventory rate screen, against the real
// service and a stand-in of the public rate service.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
	startFakeRates,
	startService,
	type FakeRates,
	type RunningService
} from '../contract/harness';
import { signedInOwner } from './accounts';
import { builtInterface, launchChromium, type Browser } from './harness';
import { serviceCall } from './service-calls';

interface Product {
	_id: string;
	precio_bs: number;
	presentaciones: { id: string; precio_bs: number }[];
}

describe('re-pricing the inventory in bolívares in Chromium', { timeout: 60_000 }, () => {
	let rates: FakeRates;
	let service: RunningService;
	let browser: Browser;
	let page: Page;
	let product: Product;

	const api = (path: string) => `${service.url}/api/v1${path}`;

	beforeAll(async () => {
		rates = await startFakeRates('36.5');
		service = await startService({ staticDir: builtInterface(), ratesUrl: rates.url });
		browser = await launchChromium();
		await signedInOwner(browser.context, service, {
			nombre: 'Rosa',
			email: 'rosa.precios@example.com',
			clave: 'Precios-2025x'
		});
		product = await serviceCall<Product>(browser.context, api('/productos/'), 'POST', {
			nombre: 'Chupeta de fresa',
			precio_usd: 1.23,
			precio_bs: 1,
			presentaciones: [
				{ id: 'unidad', nombre: 'Unidad', factor: 1 },
				{ id: 'caja', nombre: 'Caja x24', factor: 24, precio_usd: 7, precio_bs: 1 }
			]
		});
		page = await browser.context.newPage();
	});
	afterAll(async () => {
		await browser?.close();
		await service?.stop();
		rates?.stop();
	});

	it('previews, applies at the chosen rate and then waits six hours', async () => {
		await page.goto(`${service.url}/inventario/tasa-dolar`);
		await page.getByRole('heading', { name: 'Actualización Manual de Inventario' }).waitFor();
		await page.getByLabel('Selecciona la tasa a aplicar').selectOption('oficial');
		await page.getByRole('button', { name: 'Vista Previa' }).click();

		const preview = page.getByRole('region', { name: 'Actualización Manual de Inventario' });
		await expect.poll(() => preview.textContent()).toContain('44,90'); // 1,23 × 36,50 half up
		expect(await preview.textContent()).toContain('255,50');

		await page.getByRole('button', { name: 'Confirmar Actualización' }).click();
		await page
			.getByText(
				'¡Precios actualizados! 2 producto(s) (incluyendo presentaciones). Tasa: 36,50 Bs/$'
			)
			.first()
			.waitFor();
		const stored = await serviceCall<Product>(
			browser.context,
			api(`/productos/${product._id}`),
			'GET'
		);
		expect(stored.precio_bs).toBe(44.9);
		expect(stored.presentaciones.find((p) => p.id === 'caja')?.precio_bs).toBe(255.5);

		// The wait comes back from the service after a reload.
		for (const step of ['after applying', 'after a reload']) {
			if (step === 'after a reload') await page.reload();
			const waiting = page.getByRole('button', { name: /Disponible en 5h 5\dm/ });
			expect(await waiting.isDisabled(), step).toBe(true);
		}
	});
});
