// Registering sales at the point of sale against the real service: cash with change in bolívares,
// a mixed payment, a credit sale for a new customer and an installment plan, each read back as
// the service stored it.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { Venta } from '../../src/lib/core/api';
import { signedInOwner } from './accounts';
import { servedInterface } from './harness';
import { openNewSale, SALES_PATH } from './point-of-sale';
import { inspectScreen } from './screen-checks';
import { serviceCall } from './service-calls';

const HARINA = {
	nombre: 'Harina',
	precio_usd: 10,
	precio_bs: 400,
	tipo_fiscal: 'exento',
	stock: 100
};

describe('registering sales in Chromium', { timeout: 90_000 }, () => {
	const served = servedInterface({ oficial: '40' });
	let page: Page;

	const api = (path: string) => `${served.service.url}/api/v1${path}`;
	const toast = (text: string) => page.getByText(text).first().waitFor();
	const field = (label: string) => page.getByLabel(label, { exact: true });

	/** A new sale of `quantity` bags of flour at $10 (Bs. 400 each at 40). */
	async function newSale(quantity: number) {
		const row = await openNewSale(page, served.service.url, 'Harina');
		const typed = row.getByLabel('Cantidad de Harina');
		await typed.fill(String(quantity));
		await typed.blur();
		await expect
			.poll(() => page.getByTestId('sale-total-usd').textContent())
			.toBe(`$${quantity * 10},00`);
	}

	/** The answer to the last POST /ventas/, kept before the screen moves on. */
	let answered: { status: number; body: { data?: Venta } } | null = null;

	/** Registers the sale and answers the record the service then holds. */
	async function registered(register: () => Promise<void>): Promise<Venta> {
		answered = null;
		await register();
		await expect.poll(() => answered?.status).toBeDefined();
		expect(answered!.status, JSON.stringify(answered!.body)).toBeLessThan(300);
		// Until the sales history exists the next sale starts on this screen.
		await toast('Venta registrada exitosamente');
		expect(new URL(page.url()).pathname).toBe('/ventas/nueva');
		return serviceCall<Venta>(
			served.browser.context,
			api(`/ventas/${answered!.body.data!._id}`),
			'GET'
		);
	}

	const registerButton = () => page.getByRole('button', { name: /^Registrar Venta/ }).first();

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Marta',
			email: 'marta.caja@example.com',
			clave: 'Caja-2025xyz'
		});
		await serviceCall(served.browser.context, api('/productos/'), 'POST', HARINA);
		page = await served.browser.context.newPage();
		await page.route(
			(url) => url.pathname === SALES_PATH,
			async (route) => {
				const response = await route.fetch();
				if (route.request().method() === 'POST') {
					answered = { status: response.status(), body: (await response.json()) as never };
				}
				await route.fulfill({ response });
			}
		);
	});

	it('takes bolívar cash and gives the change in bolívares', async () => {
		await newSale(1);
		await page.getByRole('button', { name: 'Venta rápida' }).click();
		await field('Método de Pago').selectOption('efectivo_bs');
		await field('Monto Recibido (Bs.)').fill('500');
		await expect
			.poll(() => page.getByTestId('cash-status').textContent())
			.toMatch(/Vuelto\s*Bs\. 100,00/);

		const venta = await registered(() => registerButton().click());
		expect(venta).toMatchObject({
			estado: 'activa',
			metodo_pago: 'efectivo_bs',
			sin_cliente: true,
			total: { usd: 10, bs: 400 },
			vuelto_usd: 2.5
		});
		expect(venta.tasa_cambio?.valor).toBe(40);
	});

	it('splits a payment between dollars and Pago Móvil', async () => {
		await newSale(2);
		await page.getByRole('button', { name: 'Mixto' }).click();
		await field('Método del pago 1').selectOption('efectivo');
		await field('Monto del pago 1').fill('10');
		// A third method taken away again leaves the other two as they were.
		await page.getByRole('button', { name: '+ Agregar método' }).click();
		await field('Monto del pago 3').fill('5');
		await page.getByRole('button', { name: 'Quitar método' }).nth(2).click();
		await expect.poll(() => page.getByTestId('mixed-row').count()).toBe(2);
		await page.getByRole('button', { name: 'Rellenar faltante (Bs. 400,00)' }).click();
		await field('Referencia del pago 2').fill('12-34');
		await expect.poll(() => page.getByTestId('mixed-status').textContent()).toContain('✓ Completo');

		// Alt+R registers from anywhere on the screen.
		const venta = await registered(() => page.keyboard.press('Alt+r'));
		expect(venta).toMatchObject({ estado: 'activa', metodo_pago: 'mixto', total: { usd: 20 } });
		expect(venta.pagos).toEqual([
			expect.objectContaining({ metodo: 'efectivo', monto_usd: 10 }),
			expect.objectContaining({ metodo: 'pago_movil', monto_usd: 10, referencia: '1234' })
		]);
	});

	it('sells on credit to a new customer, who is then found by name', async () => {
		await serviceCall(served.browser.context, api('/ventas/configuracion'), 'PUT', {
			ventas_fiadas: true,
			ventas_en_cuotas: true
		});
		await newSale(1);
		await page.getByRole('button', { name: 'Con datos' }).click();
		await field('Cédula de Identidad').fill('12345678');
		await field('Nombres y Apellidos').fill('Carmen Rivas');
		await field('Teléfono').fill('7654321');
		await field('Prefijo del teléfono').selectOption('0424');
		await field('Método de Pago').selectOption('pago_movil');

		await registerButton().click();
		const dialog = page.getByRole('dialog');
		await dialog.getByText('¿Cómo se pagó esta venta?').waitFor();
		await page.keyboard.press('2');
		await dialog
			.getByText('Las ventas fiadas requieren cédula, nombre y teléfono del cliente.', {
				exact: false
			})
			.waitFor();
		const venta = await registered(() => page.keyboard.press('Enter'));
		expect(venta).toMatchObject({
			estado: 'pendiente',
			cliente: { cedula: 'V-12345678', nombre: 'Carmen Rivas', telefono: '04247654321' },
			pago_pendiente: { monto_pendiente: { usd: 10 } }
		});

		// The next sale finds her by a part of her name.
		await newSale(1);
		await field('Nombres y Apellidos').fill('carmen');
		await page.getByRole('button', { name: /Carmen Rivas/ }).click();
		await toast('Cliente seleccionado y datos actualizados.');
		expect(await field('Cédula de Identidad').inputValue()).toBe('12345678');
		expect(await field('Teléfono').inputValue()).toBe('7654321');
		expect(await field('Prefijo del teléfono').inputValue()).toBe('0424');
	});

	it('agrees an installment plan that must add up to the sale, on a phone', async () => {
		await page.setViewportSize({ width: 390, height: 844 });
		await newSale(10);
		await page.getByRole('button', { name: 'Con datos' }).click();
		await field('Cédula de Identidad').fill('12345678');
		await toast('Cliente encontrado y datos actualizados.');
		expect(await field('Nombres y Apellidos').inputValue()).toBe('Carmen Rivas');

		await registerButton().click();
		const dialog = page.getByRole('dialog');
		await dialog.getByRole('radio', { name: /Pago en cuotas/ }).click();
		for (const [i, amount] of ['30', '30', '39.98'].entries()) {
			if (i > 0) await dialog.getByRole('button', { name: 'Agregar cuota' }).click();
			await dialog.getByLabel(`Monto de la cuota ${i + 1}`).fill(amount);
		}
		// A fourth installment taken away again leaves the other three as they were.
		await dialog.getByRole('button', { name: 'Agregar cuota' }).click();
		await dialog.getByRole('button', { name: 'Quitar cuota' }).nth(3).click();
		await expect.poll(() => dialog.getByTestId('installment').count()).toBe(3);
		expect(await dialog.getByTestId('plan-summary').textContent()).toContain(
			'Total distribuido: $99,98'
		);
		await page.getByText('Cliente encontrado y datos actualizados.').waitFor({ state: 'hidden' });
		expect(await inspectScreen(page, '[role="dialog"]')).toEqual([]);

		const send = dialog.getByRole('button', { name: 'Registrar Venta' });
		await send.click();
		await toast('El total distribuido debe igualar el total de la venta');
		await dialog.getByLabel('Monto de la cuota 3').fill('40');
		await dialog.getByRole('button', { name: 'Total completo' }).waitFor();

		const venta = await registered(() => send.click());
		expect(venta).toMatchObject({ estado: 'en_cuotas', metodo_pago: 'en_cuotas' });
		expect(venta.plan_pago?.cuotas.map((c) => [c.numero, c.monto_usd])).toEqual([
			[1, 30],
			[2, 30],
			[3, 40]
		]);
	});
});
