// The cash audit end to end in Chromium against the real service: shifts seeded through the
// service's own calls (one closed short with a note and an expense, one still open), read back
// in the table and the detail dialog; the "Hasta" filter applied by the service, keeping the open
// shift; the screen at desktop and phone width, light and dark; and an employee kept out.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { signedInMember, signedInOwner } from './accounts';
import { launchChromium, servedInterface } from './harness';
import { inspectScreen } from './screen-checks';
import { serviceCall } from './service-calls';

interface Warehouse {
	_id: string;
	nombre: string;
}

interface Session {
	_id: string;
}

const NOTE = 'Faltó un dólar del vuelto';
const EXPENSE = 'Artículos de limpieza';

/** Text compared without its white space, which depends on the markup. */
const squeezed = (text: string | null) => (text ?? '').replace(/\s+/g, '');

/** The Caracas day before today, as a date field takes it. */
const yesterday = () =>
	new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Caracas' }).format(
		new Date(Date.now() - 24 * 60 * 60 * 1000)
	);

describe('the cash audit in Chromium', { timeout: 90_000 }, () => {
	const served = servedInterface();
	let page: Page;
	let sede: string;

	const call = <T>(verb: 'GET' | 'POST' | 'PUT', path: string, data?: object) =>
		serviceCall<T>(served.browser.context, `${served.service.url}/api/v1${path}`, verb, data);

	const rows = () => page.getByTestId('audit-row');
	const row = (estado: 'Abierta' | 'Cerrada') => rows().filter({ hasText: estado });
	const cellTexts = async (estado: 'Abierta' | 'Cerrada') =>
		(await row(estado).locator('td').allTextContents()).map((t) => t.trim());
	const detail = () => page.getByRole('dialog', { name: `Detalle de Jornada — ${sede}` });
	const span = () => page.getByTestId('page-span');

	async function openAudit() {
		await page.goto(`${served.service.url}/ventas/cajas`);
		await page.getByRole('heading', { name: 'Auditoría de Cajas' }).waitFor();
		await page.getByTestId('page-span').waitFor();
	}

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Carla',
			email: 'carla.cajas@example.com',
			clave: 'Arqueo-2025x'
		});
		const [main] = (await call<{ warehouses: Warehouse[] }>('GET', '/almacenes/')).warehouses;
		sede = main!.nombre;
		await call('PUT', '/ventas/configuracion', { control_caja_enabled: true });
		// A shift that closes a dollar short after a $5 expense, with the cashier's note.
		const first = await call<Session>('POST', '/cajas/apertura', {
			warehouse_id: main!._id,
			monto_inicial: { usd: 20, bs: 730 }
		});
		await call('POST', '/cajas/egreso', {
			session_id: first._id,
			monto_usd: 5,
			monto_bs: 0,
			concepto: EXPENSE
		});
		await call('POST', '/cajas/cierre', {
			session_id: first._id,
			monto_real_declarado: { usd: 14, bs: 730 },
			notas_cierre: NOTE
		});
		// The next shift, still running.
		await call('POST', '/cajas/apertura', {
			warehouse_id: main!._id,
			monto_inicial: { usd: 10, bs: 0 }
		});
		page = await served.browser.context.newPage();
		await page.setViewportSize({ width: 1280, height: 800 });
	});

	it('lists both shifts, newest first, with what was declared and the difference', async () => {
		await openAudit();
		expect(await page.title()).toBe('Auditoría de Cajas — Negova');
		expect(await page.getByRole('link', { name: 'Ventas', exact: true }).getAttribute('href')).toBe(
			'/ventas'
		);
		expect(await span().textContent()).toContain('1–2 de 2 turnos');
		expect(await rows().first().textContent()).toContain('Abierta');

		const dayTime = /^\d{2}\/\d{2}\/\d{4}, \d{2}:\d{2}$/;
		const [sedeCell, apertura, cierre, ...rest] = await cellTexts('Cerrada');
		expect(sedeCell).toBe(sede);
		expect(apertura).toMatch(dayTime);
		expect(cierre).toMatch(dayTime);
		expect(rest).toEqual(['$20,00', '$14,00 / Bs. 730,00', '-$1,00 / Bs. 0,00', 'Cerrada']);
		expect((await cellTexts('Abierta')).slice(2)).toEqual([
			'En curso',
			'$10,00',
			'—',
			'—',
			'Abierta'
		]);
	});

	it('opens a closed shift with its difference, the note, the breakdown and the expense', async () => {
		await openAudit();
		await row('Cerrada').getByRole('button').click();
		await detail().waitFor();
		const text = squeezed(await detail().textContent());
		for (const shown of [
			'Esperado en Sistema:$15,00 / Bs. 730,00',
			'Declarado Físico:$14,00 / Bs. 730,00',
			'Diferencia detectada en el Arqueo:',
			'Dólares (USD):-$1,00',
			'Justificación del cajero:',
			`“${NOTE}”`,
			'Desglose de Ventas de la Jornada',
			'Total Digital Bs',
			'Egresos / Salidas de Caja Chica',
			EXPENSE,
			'-$5,00'
		])
			expect(text).toContain(squeezed(shown));
		expect(text).not.toContain(squeezed('Ingresos / Abonos de Caja Chica'));
		await page.keyboard.press('Escape');
		await detail().waitFor({ state: 'hidden' });

		// The running shift's expected cash comes from its live closing summary.
		await row('Abierta').getByRole('button').click();
		await detail().getByText('Turno Activo').waitFor();
		await expect
			.poll(async () => squeezed(await detail().textContent()))
			.toContain(squeezed('Esperado en Sistema:$10,00 / Bs. 0,00'));
		expect(await detail().textContent()).not.toContain('Desglose de Ventas');
		await page.keyboard.press('Escape');
		await detail().waitFor({ state: 'hidden' });
	});

	it('"Hasta" is applied by the service over all shifts and keeps the open one', async () => {
		await openAudit();
		await page.getByRole('button', { name: 'Filtrar' }).click();
		await page.getByLabel('Hasta').fill(yesterday());
		await expect.poll(() => span().textContent()).toContain('1–1 de 1 turnos');
		expect(await rows().count()).toBe(1);
		expect(await rows().first().textContent()).toContain('Abierta');
		expect(await page.getByTestId('filter-count').textContent()).toBe('1');

		await page.getByRole('button', { name: 'Limpiar' }).click();
		await expect.poll(() => span().textContent()).toContain('1–2 de 2 turnos');
		expect(await page.getByTestId('filter-count').count()).toBe(0);
	});

	it('fits a desktop and a phone, light and dark, with the detail open too', async () => {
		const problems: string[] = [];
		// A dialog covers the screen behind it on purpose.
		const check = async (name: string, panel?: string) => {
			for (const problem of await inspectScreen(page, panel))
				if (!problem.includes('is covered by <div dialog-backdrop>'))
					problems.push(`${name}: ${problem}`);
		};
		// The theme is kept in the page's storage, reached from the screen's own address.
		await openAudit();
		for (const viewport of [
			{ width: 1280, height: 800 },
			{ width: 390, height: 844 }
		])
			for (const theme of ['light', 'dark']) {
				const where = `${viewport.width} ${theme}`;
				await page.setViewportSize(viewport);
				await page.evaluate((t) => localStorage.setItem('theme', t), theme);
				await openAudit();
				await page.getByRole('button', { name: 'Filtrar' }).click();
				await page.getByLabel('Hasta').waitFor();
				await check(`/ventas/cajas ${where}`);
				const phone = viewport.width < 768;
				const opener = phone
					? page.getByTestId('audit-card').filter({ hasText: 'Cerrada' })
					: row('Cerrada').getByRole('button');
				await opener.click();
				await detail().waitFor();
				await check(`detail ${where}`, '[role="dialog"]');
				await page.keyboard.press('Escape');
				await detail().waitFor({ state: 'hidden' });
			}
		await page.setViewportSize({ width: 1280, height: 800 });
		expect(problems).toEqual([]);
	});

	it('keeps an employee out, on the screen and on the service', async () => {
		const browser = await launchChromium();
		try {
			const account = { nombre: 'Eva', email: 'eva.cajera@example.com', clave: 'Vendedora-2025x' };
			await signedInMember(browser.context, served.service, account, 'employee', 'starter');
			const history = await browser.context.request.get(
				`${served.service.url}/api/v1/cajas/historial`
			);
			expect(history.status()).toBe(403);
			expect(((await history.json()) as { message: string }).message).toBe(
				'No tienes permisos para acceder a la auditoría de caja.'
			);
			const employeePage = await browser.context.newPage();
			await employeePage.goto(`${served.service.url}/ventas/cajas`);
			await employeePage.waitForURL((url) => url.pathname === '/ventas/nueva');
			expect(await employeePage.getByRole('heading', { name: 'Auditoría de Cajas' }).count()).toBe(
				0
			);
		} finally {
			await browser.close();
		}
	});
});
