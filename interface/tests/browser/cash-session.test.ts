// Cash shifts at the point of sale in Chromium against the real service: the blocker until a
// shift is opened, a cash sale stamped with the shift, an expense (a negative one refused on the
// screen), the count closed short with a note; then a shift opened without connection, a sale
// in it, and both recorded on the service, opening first, when the connection returns. The
// blocker, the panel and the wizard are checked at desktop and phone width, light and dark.
import type { Page, Request } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import type { ResumenCierre, SesionCaja, Venta } from '../../src/lib/core/api';
import { signedInOwner } from './accounts';
import { allowPageErrors, failedLoad, servedInterface } from './harness';
import { openNewSale, pendingBadge, PENDING_ONE, salesPosted, syncedOne } from './point-of-sale';
import { inspectScreen } from './screen-checks';
import { serviceCall } from './service-calls';

interface Warehouse {
	_id: string;
	nombre: string;
}

const OPENING_PATH = '/api/v1/cajas/apertura';
const NOTE = 'Faltó un dólar del vuelto';

const LAYOUTS = [
	{ width: 1280, height: 800 },
	{ width: 390, height: 844 }
];

describe('cash shifts at the point of sale in Chromium', { timeout: 120_000 }, () => {
	const served = servedInterface({ oficial: '40' });
	let page: Page;
	let sede: Warehouse;
	let sales: Request[];
	let closedId = '';

	const call = <T>(verb: 'GET' | 'POST' | 'PUT', path: string, data?: object) =>
		serviceCall<T>(served.browser.context, `${served.service.url}/api/v1${path}`, verb, data);
	const openSession = () =>
		call<SesionCaja | null>('GET', `/cajas/session-activa?warehouse_id=${sede._id}`);
	const toast = (text: string) => page.getByText(text, { exact: true }).first().waitFor();
	const field = (label: string) => page.getByLabel(label, { exact: true });
	const blocker = () => page.getByTestId('cash-blocker');
	const badge = () => page.getByTestId('cash-badge');
	const panel = () => page.getByRole('dialog', { name: 'Control de Caja' });
	const wizard = () => page.getByTestId('closing-wizard');
	const keptCopy = () =>
		page.evaluate(
			(key) => JSON.parse(localStorage.getItem(key) ?? 'null') as SesionCaja | null,
			`negova_caja_session_${sede._id}`
		);

	/** Opens the shift on the blocker with the starting cash typed. */
	async function openShift(usd: string, bs: string) {
		await blocker().getByRole('heading', { name: 'Apertura de Turno y Caja Chica' }).waitFor();
		await field('Fondo Inicial USD ($)').fill(usd);
		await field('Fondo Inicial Bs (Bs.)').fill(bs);
		await page.getByRole('button', { name: 'Iniciar Turno y Habilitar POS' }).click();
	}

	/** One bag of flour ($10), paid in dollars with a $20 bill, registered. */
	async function sellInCash() {
		const row = page.getByTestId('sale-product-row').filter({ hasText: 'Harina' });
		await row.getByRole('button', { name: 'Aumentar cantidad' }).click();
		await expect.poll(() => page.getByTestId('sale-total-usd').textContent()).toBe('$10,00');
		await page.getByRole('button', { name: 'Venta rápida' }).click();
		await field('Método de Pago').selectOption({ label: 'Divisa' });
		await field('Monto Recibido ($)').fill('20');
		await page
			.getByRole('button', { name: /^Registrar Venta/ })
			.first()
			.click();
	}

	/** What a person would see wrong; `over` covers the screen on purpose, and so does its backdrop. */
	async function problems(where: string, over: string): Promise<string[]> {
		const found = await inspectScreen(page, over);
		return found
			.filter((p) => !p.includes('is covered by <div dialog-backdrop>'))
			.map((p) => `${where}: ${p}`);
	}

	/** Runs `check` at each width and theme, on the new-sale screen loaded afresh. */
	async function inEveryLayout(check: (where: string) => Promise<string[]>) {
		const found: string[] = [];
		// The theme is stored by the screen's own page.
		await openNewSale(page, served.service.url, 'Harina');
		for (const viewport of LAYOUTS)
			for (const theme of ['light', 'dark']) {
				await page.setViewportSize(viewport);
				await page.evaluate((t) => localStorage.setItem('theme', t), theme);
				await openNewSale(page, served.service.url, 'Harina');
				found.push(...(await check(`${viewport.width} ${theme}`)));
			}
		await page.setViewportSize(LAYOUTS[0]!);
		expect(found).toEqual([]);
	}

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Rosa',
			email: 'rosa.turnos@example.com',
			clave: 'Turno-2025xyz'
		});
		sede = (await call<{ warehouses: Warehouse[] }>('GET', '/almacenes/')).warehouses[0]!;
		await call('POST', '/productos/', {
			nombre: 'Harina',
			precio_usd: 10,
			precio_bs: 400,
			tipo_fiscal: 'exento',
			stock: 100
		});
		await call('PUT', '/ventas/configuracion', { control_caja_enabled: true });
		page = await served.browser.context.newPage();
		sales = salesPosted(page);
	});

	it('covers the sale screen until a shift is opened, at every width and theme', async () => {
		await inEveryLayout(async (where) => {
			await blocker().getByRole('heading', { name: 'Apertura de Turno y Caja Chica' }).waitFor();
			return problems(`blocker ${where}`, '[data-testid="cash-blocker"]');
		});
		expect(await blocker().textContent()).toContain(
			`Se requiere registrar el saldo inicial de caja chica para iniciar operaciones en ${sede.nombre}`
		);
	});

	it('opens a shift and stamps a cash sale with it', async () => {
		await openNewSale(page, served.service.url, 'Harina');
		await openShift('20', '700');
		await toast('Caja abierta exitosamente. Turno iniciado.');
		expect(await badge().textContent()).toContain(`Caja Abierta: ${sede.nombre}`);
		await blocker().waitFor({ state: 'detached' });
		const session = (await openSession())!;
		expect(session).toMatchObject({ estado: 'abierta', monto_inicial: { usd: 20, bs: 700 } });
		expect((await keptCopy())?._id).toBe(session._id);

		const answered = page.waitForResponse(
			(r) => r.request().method() === 'POST' && new URL(r.url()).pathname === '/api/v1/ventas/'
		);
		await sellInCash();
		const answer = (await (await answered).json()) as { data: Venta & { caja_session_id: string } };
		await toast('Venta registrada exitosamente');
		expect(sales.at(-1)?.postDataJSON()).toMatchObject({ caja_session_id: session._id });
		expect(answer.data.caja_session_id).toBe(session._id);
	});

	it('records an expense, refusing a negative one on the screen', async () => {
		await badge().getByRole('button', { name: 'Ver detalle' }).click();
		await panel().waitFor();
		expect(await panel().textContent()).toContain(
			'No se han registrado movimientos en este turno.'
		);
		await panel().getByRole('button', { name: '+ Egreso' }).click();
		const form = page.getByRole('dialog', { name: 'Registrar Egreso de Caja' });
		await form.getByLabel('Concepto / Motivo').fill('Pago de transporte');
		await form.getByLabel('Monto USD ($)').fill('-3');
		const posted: string[] = [];
		page.on('request', (r) => {
			if (r.url().includes('/api/v1/cajas/egreso')) posted.push(r.method());
		});
		await form.getByRole('button', { name: 'Registrar Egreso' }).click();
		await toast('El monto del egreso no puede ser negativo.');
		expect(posted).toEqual([]);

		await form.getByLabel('Monto USD ($)').fill('3');
		await form.getByRole('button', { name: 'Registrar Egreso' }).click();
		await toast('Egreso registrado exitosamente.');
		await form.waitFor({ state: 'hidden' });
		const movement = panel().getByTestId('cash-movement');
		await movement.filter({ hasText: 'Pago de transporte' }).waitFor();
		expect(await movement.textContent()).toContain('-$3,00');
		expect((await openSession())?.egresos).toMatchObject([
			{ concepto: 'Pago de transporte', monto_usd: 3, monto_bs: 0 }
		]);
	});

	it('shows the panel and the wizard well at every width and theme', async () => {
		await inEveryLayout(async (where) => {
			await badge().getByRole('button', { name: 'Ver detalle' }).click();
			await panel().waitFor();
			const found = await problems(`panel ${where}`, '[role="dialog"]');
			await panel().getByRole('button', { name: 'Iniciar Arqueo y Cierre de Caja' }).click();
			await wizard().getByText('Declaración de Efectivo Físico').waitFor();
			found.push(...(await problems(`wizard ${where}`, '[data-testid="closing-wizard"]')));
			await page.keyboard.press('Escape');
			await wizard().waitFor({ state: 'detached' });
			return found;
		});
	});

	it('closes the count a dollar short with a note, and forgets the shift', async () => {
		const session = (await openSession())!;
		const summary = await call<ResumenCierre>('GET', `/cajas/resumen-cierre/${session._id}`);
		// $20 to start, $10 of the sale, $3 out.
		expect(summary.monto_esperado_cierre).toEqual({ usd: 27, bs: 700 });

		await openNewSale(page, served.service.url, 'Harina');
		await badge().getByRole('button', { name: 'Ver detalle' }).click();
		await panel().getByRole('button', { name: 'Iniciar Arqueo y Cierre de Caja' }).click();
		await wizard().getByText('Arqueo y Cierre — Paso 1 de 3').waitFor();
		expect(await wizard().textContent()).toContain('Esperado en sistema: $27,00');
		await wizard().getByRole('button', { name: 'Continuar' }).click();
		await toast('Por favor declare el conteo físico en ambas monedas.');
		await wizard().getByLabel('Efectivo Físico USD ($)').fill('26');
		await wizard().getByLabel('Efectivo Físico Bolívares (Bs)').fill('700');
		expect(await wizard().getByText('-$1,00').getAttribute('data-estado')).toBe('faltante');
		await wizard().getByRole('button', { name: 'Continuar' }).click();

		await wizard().getByText('Paso 2 de 3', { exact: false }).waitFor();
		expect(await wizard().textContent()).toContain('Dado que existe un faltante en caja');
		await wizard().getByRole('button', { name: 'Continuar' }).click();
		await toast('Debe escribir una nota de justificación.');
		await wizard().getByLabel('Notas / Justificación de Cierre').fill(NOTE);
		await wizard().getByRole('button', { name: 'Continuar' }).click();

		await wizard().getByText('Paso 3 de 3', { exact: false }).waitFor();
		expect(await wizard().getByRole('button', { name: 'Cerrar' }).count()).toBe(0);
		expect(await wizard().getByTestId('closing-difference').textContent()).toContain('-$1,00');
		await wizard().getByRole('button', { name: 'Firmar Arqueo y Confirmar Cierre' }).click();
		await toast('Caja cerrada y turno finalizado correctamente.');
		await blocker().getByRole('heading', { name: 'Apertura de Turno y Caja Chica' }).waitFor();

		expect(await openSession()).toBeNull();
		expect(await keptCopy()).toBeNull();
		const [closed] = (
			await call<{ sesiones: SesionCaja[] }>('GET', `/cajas/historial?warehouse_id=${sede._id}`)
		).sesiones;
		expect(closed).toMatchObject({
			_id: session._id,
			estado: 'cerrada',
			monto_real_declarado: { usd: 26, bs: 700 },
			diferencia: { usd: -1, bs: 0 },
			notas_cierre: NOTE
		});
		closedId = session._id;
	});

	it('opens a shift without connection and records it, then its sale, when it returns', async () => {
		allowPageErrors(
			failedLoad('ERR_INTERNET_DISCONNECTED', OPENING_PATH),
			failedLoad('ERR_INTERNET_DISCONNECTED', '/api/v1/ventas/')
		);
		const replayed: string[] = [];
		page.on('request', (r) => {
			const path = new URL(r.url()).pathname;
			if (r.method() === 'POST' && [OPENING_PATH, '/api/v1/ventas/'].includes(path))
				replayed.push(path);
		});
		await openNewSale(page, served.service.url, 'Harina');
		await served.browser.context.setOffline(true);
		try {
			await page.getByTestId('network-offline').waitFor();
			// The shift closed before is not brought back without connection.
			await openShift('15', '0');
			await toast('Caja iniciada en modo local sin conexión.');
			const local = (await keptCopy())!;
			expect(local._id).toMatch(/^offline_session_\d+$/);
			expect(local._id).not.toBe(closedId);
			await badge().waitFor();

			await sellInCash();
			await toast(
				'Sin conexión — venta guardada localmente. Se sincronizará automáticamente al volver la red.'
			);
			expect(await pendingBadge(page).textContent()).toContain(PENDING_ONE);
			expect(sales.at(-1)?.postDataJSON()).toMatchObject({ caja_session_id: local._id });
			replayed.length = 0;
		} finally {
			await served.browser.context.setOffline(false);
		}
		await syncedOne(page);
		expect(replayed).toEqual([OPENING_PATH, '/api/v1/ventas/']);

		const recorded = (await openSession())!;
		const local = recorded.offline_id!;
		expect(recorded).toMatchObject({
			is_offline: true,
			offline_id: expect.stringMatching(/^offline_session_\d+$/),
			monto_inicial: { usd: 15, bs: 0 }
		});
		await expect.poll(async () => (await keptCopy())?._id).toBe(recorded._id);
		const summary = await call<ResumenCierre>('GET', `/cajas/resumen-cierre/${recorded._id}`);
		expect(summary.ventas_calculadas.efectivo_usd).toBe(10);
		expect(local).not.toBe(recorded._id);
	});
});
