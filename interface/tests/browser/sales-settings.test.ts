// The sales settings screen end to end against the real service: the search, the payment
// methods that cannot all go, a custom sale field, and cash control, which stays on when its
// switching off is cancelled, all saved and found again after a reload.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { signedInOwner } from './accounts';
import { servedInterface } from './harness';
import { serviceCall } from './service-calls';

interface StoredConfig {
	control_caja_enabled: boolean;
	metodos_pago_habilitados: string[];
	custom_sale_fields: { id: string; nombre: string; requerido: boolean }[];
}

const METHODS = [
	'Divisa',
	'Efectivo Bs',
	'Pago Móvil',
	'Transferencia',
	'Débito',
	'Crédito',
	'Cashea',
	'BioPago',
	'Zelle',
	'Binance',
	'Otro'
];
const CASH_SWITCH = 'Exigir una caja abierta para vender';

const toast = (page: Page, kind: 'success' | 'warning', text: string) =>
	page.getByTestId(`toast-${kind}`).filter({ hasText: text }).first().waitFor();

const switchOf = (page: Page, name: string) => page.getByRole('switch', { name, exact: true });
const checked = (page: Page, name: string) => switchOf(page, name).getAttribute('aria-checked');

/** Unfolds a section by its title. */
const unfold = (page: Page, title: string) =>
	page.getByRole('button', { name: title, exact: true }).click();

/** Switching cash control off asks first; cancelling leaves it on. */
async function cancelSwitchingOff(page: Page): Promise<void> {
	await switchOf(page, CASH_SWITCH).click();
	const dialog = page.getByRole('alertdialog', { name: '¿Deshabilitar Control de Caja?' });
	await dialog.waitFor();
	expect(await dialog.textContent()).toContain('eliminados permanentemente');
	await dialog.getByRole('button', { name: 'Cancelar' }).click();
	await dialog.waitFor({ state: 'detached' });
	expect(await checked(page, CASH_SWITCH)).toBe('true');
}

describe('the sales settings in Chromium', () => {
	const served = servedInterface();
	let page: Page;
	const url = (path: string) => served.service.url + path;

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Marta',
			email: 'marta.ajustes@example.com',
			clave: 'Ajustes-2025x'
		});
		page = await served.browser.context.newPage();
	});

	it('searches, edits, saves and finds everything again after a reload', async () => {
		await page.goto(url('/ventas/configuracion'));
		const search = page.getByRole('searchbox', { name: '¿Qué quieres ajustar hoy?' });
		await search.waitFor();
		const titles = page.locator('main section h2');

		await search.fill('cuotas');
		await expect
			.poll(async () => (await titles.allTextContents()).map((t) => t.trim()))
			.toEqual(['Ventas en Cuotas']);
		await search.fill('impresora láser');
		await page.getByText('No se encontraron ajustes').waitFor();
		await page.getByRole('button', { name: 'Limpiar búsqueda' }).click();
		await expect.poll(() => titles.count()).toBeGreaterThan(10);

		// Every method but the last one goes off; the last one stays on.
		await unfold(page, 'Métodos de Pago');
		for (const method of METHODS.slice(0, -1)) await switchOf(page, method).click();
		await switchOf(page, 'Otro').click();
		await toast(page, 'warning', 'Debe quedar al menos un método habilitado.');
		expect(await checked(page, 'Otro')).toBe('true');
		await switchOf(page, 'Zelle').click();

		await unfold(page, 'Campos Personalizados');
		await page.getByRole('button', { name: 'Nuevo campo' }).click();
		await page.getByRole('button', { name: 'Agregar', exact: true }).click();
		await page.getByText('No hay campos personalizados.', { exact: false }).waitFor();
		await page.getByLabel('Nombre del campo').fill('N° de orden');
		await page.getByLabel('Campo obligatorio (requerido al cobrar)').check();
		await page.getByRole('button', { name: 'Agregar', exact: true }).click();
		await page.getByText('Campos personalizados (1/10)').waitFor();

		await unfold(page, 'Control de Caja (Arqueo)');
		await switchOf(page, CASH_SWITCH).click();
		expect(await checked(page, CASH_SWITCH)).toBe('true');
		await cancelSwitchingOff(page);

		await page.getByRole('button', { name: 'Guardar', exact: true }).click();
		await toast(page, 'success', 'Ajustes guardados');
		await page.waitForURL((address) => address.pathname === '/ventas/nueva');

		const stored = await serviceCall<StoredConfig>(
			served.browser.context,
			url('/api/v1/ventas/configuracion'),
			'GET'
		);
		expect(stored.control_caja_enabled).toBe(true);
		expect(stored.metodos_pago_habilitados).toEqual(['zelle', 'otro']);
		expect(stored.custom_sale_fields).toEqual([
			expect.objectContaining({ nombre: 'N° de orden', requerido: true })
		]);
		expect(stored.custom_sale_fields[0]?.id).toMatch(/^n_de_orden_\d{13}$/);
		const kept = await page.evaluate(() => localStorage.getItem('ventasConfig'));
		expect(JSON.parse(kept ?? '{}')).toMatchObject({
			control_caja_enabled: true,
			timestamp: expect.any(Number)
		});

		// The payment methods open by themselves when the address asks for them.
		await page.goto(url('/ventas/configuracion?section=metodos_pago'));
		await switchOf(page, 'Zelle').waitFor();
		expect(await Promise.all(['Divisa', 'Zelle', 'Otro'].map((m) => checked(page, m)))).toEqual([
			'false',
			'true',
			'true'
		]);
		await unfold(page, 'Campos Personalizados');
		await page
			.getByRole('listitem')
			.filter({ hasText: 'N° de orden' })
			.getByText('Requerido')
			.waitFor();
		await unfold(page, 'Control de Caja (Arqueo)');
		expect(await checked(page, CASH_SWITCH)).toBe('true');
		await cancelSwitchingOff(page);
		await switchOf(page, CASH_SWITCH).click();
		await page.getByRole('button', { name: 'Sí, Desactivar y Limpiar' }).click();
		expect(await checked(page, CASH_SWITCH)).toBe('false');
	});
});
