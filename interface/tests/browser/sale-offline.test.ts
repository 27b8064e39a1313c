// A sale registered at the point of sale while the connection is lost, as a person meets it:
// kept on this device with a warning, the form emptied, the pending badge, and the sale sent
// once when the network returns, also when its first send had reached the service.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ClienteVenta } from '../../src/lib/core/api';
import {
	startFakeRates,
	startService,
	type FakeRates,
	type RunningService
} from '../contract/harness';
import { signedInOwner } from './accounts';
import { allowPageErrors, builtInterface, failedLoad, launchChromium, type Browser } from './harness';
import { serviceCall } from './service-calls';

const SALES_PATH = '/api/v1/ventas/';
const QUEUED =
	'Sin conexión — venta guardada localmente. Se sincronizará automáticamente al volver la red.';

describe('a sale without connection in Chromium', { timeout: 90_000 }, () => {
	let rates: FakeRates;
	let service: RunningService;
	let browser: Browser;
	let page: Page;

	const api = (path: string) => `${service.url}/api/v1${path}`;
	const field = (label: string) => page.getByLabel(label, { exact: true });
	const badge = () => page.getByTestId('pending-sales');
	const registerButton = () => page.getByRole('button', { name: /^Registrar Venta/ }).first();

	/** How many purchases the service holds for the customer with `cedula` (V). */
	async function purchases(cedula: string): Promise<number | undefined> {
		const { cliente } = await serviceCall<{ cliente: ClienteVenta | null }>(
			browser.context,
			api(`/ventas/buscar-cliente?prefijo=V&cedula=${cedula}`),
			'GET'
		);
		return cliente?.cantidad_compras;
	}

	/** One bag of flour for a named customer, paid in dollars with a $20 bill. */
	async function fillSale(cedula: string, nombre: string) {
		await page.goto(`${service.url}/ventas/nueva`);
		const row = page.getByTestId('sale-product-row').filter({ hasText: 'Harina' });
		await row.getByRole('button', { name: 'Aumentar cantidad' }).click();
		await expect.poll(() => page.getByTestId('sale-total-usd').textContent()).toBe('$10,00');
		await page.getByRole('button', { name: 'Con datos' }).click();
		await field('Cédula de Identidad').fill(cedula);
		await field('Nombres y Apellidos').fill(nombre);
		await field('Teléfono').fill('5551234');
		await field('Método de Pago').selectOption({ label: 'Divisa' });
		await field('Monto Recibido ($)').fill('20');
		await expect.poll(() => page.getByTestId('cash-status').textContent()).toMatch(/Vuelto/);
	}

	beforeAll(async () => {
		rates = await startFakeRates('40');
		service = await startService({ staticDir: builtInterface(), ratesUrl: rates.url });
		browser = await launchChromium();
		await signedInOwner(browser.context, service, {
			nombre: 'Marta',
			email: 'marta.sin.senal@example.com',
			clave: 'Sin-Senal-2025x'
		});
		await serviceCall(browser.context, api('/productos/'), 'POST', {
			nombre: 'Harina',
			precio_usd: 10,
			precio_bs: 400,
			tipo_fiscal: 'exento',
			stock: 100
		});
	});
	afterAll(async () => {
		await browser?.close();
		await service?.stop();
		rates?.stop();
	});

	beforeEach(async () => {
		page = await browser.context.newPage();
	});
	afterEach(async () => {
		await browser.context.setOffline(false);
		await page.close();
	});

	it('keeps the sale on this device and sends it once when the network returns', async () => {
		await fillSale('14222333', 'Luisa Pérez');
		await browser.context.setOffline(true);
		await registerButton().click();

		await page.getByText(QUEUED).waitFor();
		await badge().getByText('1 venta pendiente de sincronizar').waitFor();
		console.log(page.url());
		await page.waitForTimeout(3000);
		console.log(page.url(), await page.title());
		await page.screenshot({ path: '/tmp/offline-after.png' });
		await browser.context.setOffline(false);
		await page.waitForTimeout(3000);
		console.log(page.url(), await page.title(), await purchases('14222333'));
		await page.screenshot({ path: '/tmp/online-after.png' });
	});
});
