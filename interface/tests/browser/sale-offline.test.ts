// A sale registered at the point of sale while the connection is lost, as a person meets it:
// kept on this device with a warning, the form emptied, the pending badge, and the sale recorded
// once when the network returns, also when its first send had reached the service.
import type { Page, Request } from 'playwright-core';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ClienteVenta } from '../../src/lib/core/api';
import { signedInOwner } from './accounts';
import { allowPageErrors, servedInterface } from './harness';
import {
	isSalePost,
	openNewSale,
	PENDING_ONE,
	pendingBadge,
	salesPosted,
	SALES_PATH,
	syncedOne
} from './point-of-sale';
import { serviceCall } from './service-calls';

const QUEUED =
	'Sin conexión — venta guardada localmente. Se sincronizará automáticamente al volver la red.';

/** What Chromium logs when the send of a sale itself (not a lookup below it) fails with `how`. */
const sendFailed = (how: string) =>
	new RegExp(`Failed to load resource: ${how}.*\\(http://[^/]+${SALES_PATH}\\)$`);

describe('a sale without connection in Chromium', { timeout: 90_000 }, () => {
	const served = servedInterface({ oficial: '40' });
	let page: Page;
	let posted: Request[];

	const api = (path: string) => `${served.service.url}/api/v1${path}`;
	const field = (label: string) => page.getByLabel(label, { exact: true });
	const badge = () => pendingBadge(page);
	const isPath = (path: string) => (r: { url(): string }) => new URL(r.url()).pathname === path;

	/** The purchases the service counts for the customer V-`cedula`; undefined for none. */
	async function purchases(cedula: string): Promise<number | undefined> {
		const cliente = await serviceCall<ClienteVenta | null>(
			served.browser.context,
			api(`/ventas/buscar-cliente?prefijo=V&cedula=${cedula}`),
			'GET'
		);
		return cliente?.cantidad_compras;
	}

	/** One bag of flour ($10) for a named new customer, paid in dollars with a $20 bill. */
	async function fillSale(cedula: string, nombre: string) {
		const row = await openNewSale(page, served.service.url, 'Harina');
		await row.getByRole('button', { name: 'Aumentar cantidad' }).click();
		await expect.poll(() => page.getByTestId('sale-total-usd').textContent()).toBe('$10,00');
		await page.getByRole('button', { name: 'Con datos' }).click();
		// Both lookups answer before the connection goes: none of them is part of the sale.
		const looked = Promise.all(
			['buscar-cliente', 'buscar-cliente-nombre'].map((p) =>
				page.waitForResponse(isPath(`${SALES_PATH}${p}`))
			)
		);
		await field('Cédula de Identidad').fill(cedula);
		await field('Nombres y Apellidos').fill(nombre);
		await field('Teléfono').fill('5551234');
		await looked;
		await field('Método de Pago').selectOption({ label: 'Divisa' });
		await field('Monto Recibido ($)').fill('20');
		await expect
			.poll(() => page.getByTestId('cash-status').textContent())
			.toMatch(/Vuelto\s*\$10,00/);
	}

	async function register() {
		await page
			.getByRole('button', { name: /^Registrar Venta/ })
			.first()
			.click();
	}

	/** The point of sale after a sale left it: kept for later, the form empty for the next one. */
	async function expectQueuedAndReset() {
		await page.getByText(QUEUED).waitFor();
		expect(await badge().textContent()).toContain(PENDING_ONE);
		await page.getByText('Carrito vacío').waitFor();
		expect(
			await page.getByRole('button', { name: 'Venta rápida' }).getAttribute('aria-pressed')
		).toBe('true');
		await expect.poll(() => field('Monto Recibido ($)').inputValue()).toBe('');
	}

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Marta',
			email: 'marta.sin.senal@example.com',
			clave: 'Sin-Senal-2025x'
		});
		await serviceCall(served.browser.context, api('/productos/'), 'POST', {
			nombre: 'Harina',
			precio_usd: 10,
			precio_bs: 400,
			tipo_fiscal: 'exento',
			stock: 100
		});
	});

	beforeEach(async () => {
		page = await served.browser.context.newPage();
		posted = salesPosted(page);
	});
	afterEach(async () => {
		await served.browser.context.setOffline(false);
		await page.close();
	});

	it('keeps the sale on this device and records it once when the network returns', async () => {
		allowPageErrors(sendFailed('net::ERR_INTERNET_DISCONNECTED'));
		await fillSale('14222333', 'Luisa Pérez');
		await served.browser.context.setOffline(true);
		await page.getByTestId('network-offline').waitFor();
		await register();

		await expectQueuedAndReset();
		expect(await purchases('14222333')).toBeUndefined();

		await served.browser.context.setOffline(false);
		await syncedOne(page);
		expect(await purchases('14222333')).toBe(1);
		const [first, replay] = posted.map((r) => r.postDataJSON() as Record<string, unknown>);
		expect(replay).toEqual({
			...first,
			cliente: { cedula: 'V-14222333', nombre: 'Luisa Pérez', telefono: '04125551234' },
			offline_timestamp: expect.any(Number)
		});
	});

	it('forgets a queued sale whose first send had reached the service, recording it once', async () => {
		allowPageErrors(
			sendFailed('net::ERR_FAILED'),
			sendFailed('the server responded with a status of 409')
		);
		await fillSale('15333444', 'Pedro Gil');
		// The service records the first send, but its answer never comes back.
		let answerLost = false;
		await page.route(`**${SALES_PATH}`, async (route) => {
			if (route.request().method() !== 'POST' || answerLost) return route.continue();
			answerLost = true;
			await route.fetch();
			await route.abort();
		});
		await register();

		await expectQueuedAndReset();
		expect(await purchases('15333444')).toBe(1);

		const replayed = page.waitForResponse((r) => isSalePost(r.request()));
		await badge().getByRole('button', { name: 'Sincronizar ahora' }).click();
		expect((await replayed).status()).toBe(409);
		await badge().waitFor({ state: 'detached' });
		expect(await page.getByTestId('toast-error').count()).toBe(0);
		expect(await purchases('15333444')).toBe(1);
		const [first, replay] = posted.map((r) => r.postDataJSON() as { offline_id: string });
		expect(replay?.offline_id).toBe(first?.offline_id);
	});
});
