// Codes at the point of sale against the real service: a handheld reader types a code and Enter,
// one unit goes into the cart and the reader repeating itself adds nothing; a photo of a product's
// QR is read by the reader this build carries.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import QRCode from 'qrcode';
import { signedInOwner } from './accounts';
import { servedInterface } from './harness';
import { openNewSale } from './point-of-sale';
import { serviceCall } from './service-calls';

const CODE = '7591234567890';

describe('reader mode in Chromium', { timeout: 60_000 }, () => {
	const served = servedInterface({ oficial: '36.5' });
	let page: Page;
	let productId = '';

	const api = (path: string) => `${served.service.url}/api/v1${path}`;
	const quantity = () => page.getByLabel('Cantidad de Galletas de soda').inputValue();

	beforeAll(async () => {
		const { context } = served.browser;
		await signedInOwner(context, served.service, {
			nombre: 'Lector',
			email: 'lector.caja@example.com',
			clave: 'Lector-2025xyz'
		});
		({ _id: productId } = await serviceCall<{ _id: string }>(context, api('/productos/'), 'POST', {
			nombre: 'Galletas de soda',
			precio_usd: 1.5,
			precio_bs: 54.75,
			tipo_fiscal: 'exento',
			stock: 10,
			presentaciones: [{ id: 'unidad', nombre: 'Unidad', factor: 1, barcode: CODE }]
		}));
		await serviceCall(context, api('/ventas/configuracion'), 'PUT', { modo_lector: true });
		page = await context.newPage();
	});

	it('adds one unit per code typed with Enter and ignores the reader repeating it', async () => {
		await openNewSale(page, served.service.url, 'Galletas de soda');
		const capture = page.getByLabel('Captura de lector externo');
		await capture.waitFor();
		await page.getByText('Lector listo: apunta y escanea').waitFor();

		// Typing the customer's name is left to the field.
		const name = page.getByLabel('Nombres y Apellidos');
		await name.click();
		await page.keyboard.type('Ana 759');
		expect(await name.inputValue()).toBe('Ana 759');
		expect(await page.getByTestId('cart-line').count()).toBe(0);

		// Focus elsewhere on the page: the reader's keys still reach the capture field.
		await page.getByRole('heading', { name: 'Seleccionar Productos' }).click();
		// The same code twice in one burst, well within 350 ms.
		await page.keyboard.type(`${CODE}\n${CODE}\n`);
		await page.getByText('Producto encontrado: Galletas de soda (Unidad x1)').first().waitFor();
		await expect.poll(() => page.getByTestId('cart-line').count()).toBe(1);
		await page.waitForTimeout(400);
		expect(await quantity()).toBe('1');
		expect(await capture.inputValue()).toBe('');

		// Later, the same code is a new unit.
		await page.keyboard.type(`${CODE}\n`);
		await expect.poll(quantity).toBe('2');
	});

	it('reads the QR of a product page from a photo', async () => {
		const photo = await QRCode.toBuffer(`${served.service.url}/producto/${productId}`, {
			width: 480,
			margin: 4
		});
		await page.getByRole('button', { name: 'Escanear QR' }).click();
		const dialog = page.getByRole('dialog', { name: 'Escanear Código QR' });
		await dialog.waitFor();
		await dialog
			.getByLabel('Usar una foto')
			.setInputFiles({ name: 'etiqueta.png', mimeType: 'image/png', buffer: photo });
		await page.getByText('Producto encontrado: Galletas de soda', { exact: true }).waitFor();
		await expect.poll(quantity).toBe('3');
		expect(await dialog.getByTestId('last-code').textContent()).toContain(productId);

		await dialog.getByRole('button', { name: 'Cerrar' }).click();
		await dialog.waitFor({ state: 'detached' });
	});
});
