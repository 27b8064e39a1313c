// The point of sale's cart against the real service: packs, variants and weights priced in both
// currencies, the sale kept across a reload, sales on hold, and the screen following its settings.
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

const PRODUCTS = [
	{
		nombre: 'Refresco de cola',
		precio_usd: 1,
		precio_bs: 36.5,
		tipo_fiscal: 'exento',
		stock: 30,
		presentaciones: [
			{ id: 'unidad', nombre: 'Unidad', factor: 1 },
			{ id: 'caja', nombre: 'Caja', factor: 12, precio_usd: 11.5, precio_bs: 1 }
		]
	},
	{
		nombre: 'Franela',
		precio_usd: 10,
		precio_bs: 365,
		tipo_fiscal: 'exento',
		stock: 0,
		variante_dimensiones: ['Talla', 'Color'],
		variantes: [
			{ id: 's-rojo', nombre: 'S Rojo', atributos: { Talla: 'S', Color: 'Rojo' }, stock: 2 },
			{ id: 'm-azul', nombre: 'M Azul', atributos: { Talla: 'M', Color: 'Azul' }, stock: 4 }
		].map((v) => ({ ...v, precio_usd: null, precio_bs: null, activa: true }))
	},
	{
		nombre: 'Queso blanco',
		precio_usd: 6,
		precio_bs: 219,
		tipo_fiscal: 'gravado',
		stock: 2.5,
		sold_by_weight: true,
		weight_unit: 'kg'
	}
];

describe('the point of sale cart in Chromium', { timeout: 60_000 }, () => {
	let rates: FakeRates;
	let service: RunningService;
	let browser: Browser;
	let page: Page;

	const api = (path: string) => `${service.url}/api/v1${path}`;
	const row = (nombre: string) => page.getByTestId('sale-product-row').filter({ hasText: nombre });
	const cartLines = () => page.getByTestId('cart-line');
	const toast = (text: string) => page.getByText(text).first().waitFor();

	beforeAll(async () => {
		rates = await startFakeRates('36.5');
		service = await startService({ staticDir: builtInterface(), ratesUrl: rates.url });
		browser = await launchChromium();
		await signedInOwner(browser.context, service, {
			nombre: 'Rosa',
			email: 'rosa.caja@example.com',
			clave: 'Caja-2025xyz'
		});
		for (const product of PRODUCTS) {
			await serviceCall(browser.context, api('/productos/'), 'POST', product);
		}
		page = await browser.context.newPage();
	});
	afterAll(async () => {
		await browser?.close();
		await service?.stop();
		rates?.stop();
	});

	it('prices a box, a variant and a weight in dollars and bolívares', async () => {
		await page.goto(`${service.url}/ventas/nueva`);
		await row('Refresco de cola').waitFor();

		// 30 units make 2 whole boxes of 12.
		await row('Refresco de cola')
			.getByLabel('Presentación de Refresco de cola')
			.selectOption('caja');
		const plus = row('Refresco de cola').getByRole('button', { name: 'Aumentar cantidad' });
		await plus.click();
		await plus.click();
		await expect.poll(() => plus.isDisabled()).toBe(true);
		expect(await row('Refresco de cola').getByTestId('sale-product-stock').textContent()).toContain(
			'2'
		);

		const franela = row('Franela');
		expect(await franela.getByTestId('sale-product-stock').textContent()).toContain(
			'Elige opciones'
		);
		await franela.getByLabel('Talla').selectOption('S');
		await franela.getByLabel('Color').selectOption('Rojo');
		await franela.getByRole('button', { name: 'Aumentar cantidad' }).click();

		const queso = row('Queso blanco').getByLabel('Cantidad de Queso blanco');
		await queso.fill('1.25');
		await queso.blur();

		await expect.poll(() => cartLines().count()).toBe(3);
		// 2 × 11,50 + 10 + 1,25 × 6 = 40,50; at 36,50: 1.478,25.
		expect(await page.getByTestId('sale-total-usd').textContent()).toBe('$40,50');
		expect(await page.getByTestId('sale-total-bs').textContent()).toBe('Bs. 1.478,25');
		// Only the cheese is taxed: 7,50 includes 16 % (base 6,47, VAT 1,03).
		const totals = await page.getByTestId('sale-totals').textContent();
		expect(totals).toContain('$6,47');
		expect(totals).toContain('$1,03');
	});

	it('finds the sale again after a reload, and puts it on hold without losing another', async () => {
		await page.reload();
		await toast('Se restauró tu venta en curso');
		await expect.poll(() => cartLines().count()).toBe(3);

		await page.getByRole('button', { name: 'Guardar Borrador' }).click();
		await toast('Venta guardada en espera. Puedes iniciar una nueva venta.');
		expect(await cartLines().count()).toBe(0);
		await page.getByText('Ventas en espera (1)').waitFor();

		// A new cart, then resuming the one on hold: the new cart goes on hold in its place.
		await row('Refresco de cola').getByRole('button', { name: 'Aumentar cantidad' }).click();
		await expect.poll(() => cartLines().count()).toBe(1);
		await page.getByRole('button', { name: 'Reanudar' }).click();
		await page.getByRole('button', { name: 'Guardar y reanudar' }).click();
		await toast('Venta reanudada correctamente');
		await expect.poll(() => cartLines().count()).toBe(3);
		const parked = page.getByTestId('parked-sale');
		expect(await parked.count()).toBe(1);
		expect(await parked.textContent()).toContain('1 ítem');
	});

	it('follows the sales settings: the VAT rate and the bolívar adjustment', async () => {
		await serviceCall(browser.context, api('/ventas/configuracion'), 'PUT', {
			iva_default_pct: 12,
			allow_bs_rounding: true
		});
		await page.reload();
		await row('Queso blanco').waitFor();
		expect(await row('Queso blanco').textContent()).toContain('IVA 12%');

		const field = page.getByLabel('Ajustar precio en Bs. para Franela');
		await field.fill('400');
		await field.blur();
		// The box line stays at 2 × 11,50 × 36,50 = 839,50; the shirt is now 400.
		await expect.poll(() => page.getByTestId('sale-total-bs').textContent()).toBe('Bs. 1.513,25');

		await field.fill('900');
		await field.blur();
		await toast('El ajuste (Bs. 900,00) se desvía más de 50% del monto calculado (Bs. 365,00).');
		await expect.poll(() => page.getByTestId('sale-total-bs').textContent()).toBe('Bs. 1.478,25');
	});
});
