// The column configuration screen against the real service: presets reordered by mouse and by
// touch, hidden and shown, custom columns named under the field rules, saved names kept, and
// what is saved reaching the inventory table.
import type { CDPSession, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { signedInOwner, type Account } from './accounts';
import { allowPageErrors, failedLoad, servedInterface } from './harness';
import { inspectScreen } from './screen-checks';

const owner: Account = {
	nombre: 'Celia',
	email: 'celia.columnas@example.com',
	clave: 'Columnas-2025x'
};

const presetOrder = (page: Page) =>
	page
		.getByTestId('preset-columns')
		.locator('li')
		.evaluateAll((items) => items.map((li) => (li as HTMLElement).dataset.column));
const rowOf = (page: Page, key: string) =>
	page.getByTestId('preset-columns').locator(`li[data-column="${key}"]`);

/** A finger pressing `from`'s handle and lifting over `to`'s row, as the touch screen reports it. */
async function touchDrag(page: Page, cdp: CDPSession, from: string, to: string): Promise<void> {
	const start = (await rowOf(page, from).locator('[data-handle]').boundingBox())!;
	const end = (await rowOf(page, to).boundingBox())!;
	const at = (box: typeof start) => [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
	await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(start) });
	await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(end) });
	await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function tableHeaders(page: Page): Promise<string[]> {
	await page.getByRole('heading', { level: 1, name: /^Inventario: / }).waitFor();
	await page.getByTestId('product-table').waitFor();
	return (await page.locator('thead th').allInnerTexts()).map((t) => t.replace(/[↑↓]/, '').trim());
}

describe('the column configuration in Chromium', () => {
	const served = servedInterface();
	let page: Page;
	const url = (path: string) => served.service.url + path;

	async function openEditor(): Promise<void> {
		await page.goto(url('/inventario/configurar-columnas'));
		await page.getByRole('heading', { level: 1, name: 'Configurar Columnas' }).waitFor();
	}

	async function save(): Promise<void> {
		await page.getByRole('button', { name: 'Guardar Configuración' }).click();
		await page
			.getByTestId('toast-success')
			.filter({ hasText: 'Configuración guardada exitosamente' })
			.waitFor();
		await page.waitForURL((u) => u.pathname === '/inventario');
	}

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, owner);
		const made = await served.browser.context.request.post(url('/api/v1/productos/'), {
			data: { nombre: 'Café', precio_usd: 5, precio_bs: 182.5, tipo_fiscal: 'exento', stock: 4 }
		});
		expect(made.ok()).toBe(true);
		page = await served.browser.context.newPage();
	});

	it('reorders presets by mouse and by touch, hides one, and the table follows', async () => {
		await openEditor();
		expect(await presetOrder(page)).toEqual([
			'qr',
			'nombre',
			'categoria',
			'caracteristicas',
			'stock',
			'precio',
			'imagen'
		]);
		expect(await rowOf(page, 'nombre').getByRole('button', { name: /tabla/ }).count()).toBe(0);

		await rowOf(page, 'imagen').locator('[data-handle]').dragTo(rowOf(page, 'qr'));
		await expect
			.poll(() => presetOrder(page))
			.toEqual(['imagen', 'qr', 'nombre', 'categoria', 'caracteristicas', 'stock', 'precio']);
		expect(await rowOf(page, 'imagen').innerText()).toMatch(/^1\s+Imagen/);

		const cdp = await page.context().newCDPSession(page);
		await touchDrag(page, cdp, 'precio', 'nombre');
		await expect
			.poll(() => presetOrder(page))
			.toEqual(['imagen', 'qr', 'precio', 'nombre', 'categoria', 'caracteristicas', 'stock']);
		await cdp.detach();

		const hide = rowOf(page, 'caracteristicas').getByRole('button', { name: 'Ocultar en tabla' });
		await hide.click();
		await rowOf(page, 'caracteristicas')
			.getByRole('button', { name: 'Mostrar en tabla' })
			.waitFor();
		await save();
		expect(await tableHeaders(page)).toEqual([
			'Imagen',
			'QRs',
			'Precio',
			'Nombre',
			'Categoría',
			'Stock',
			''
		]);
	});

	it('refuses names of product fields and presets as typed, then saves a good one', async () => {
		await openEditor();
		await page.getByRole('button', { name: 'Agregar' }).click();
		const name = page.getByTestId('custom-column').getByLabel('Nombre', { exact: true });
		const saveButton = page.getByRole('button', { name: 'Guardar Configuración' });
		for (const [typed, message] of [
			['Precio', '"precio" es un nombre reservado'],
			['QR', '"qr" ya es una columna preestablecida'],
			['Costo_usd', '"costo_usd" es un nombre reservado'],
			['mi col', '"mi col" solo puede tener letras minúsculas, números y _']
		] as const) {
			await name.fill('');
			await name.pressSequentially(typed);
			await page.getByRole('alert').filter({ hasText: message }).waitFor();
			expect(await saveButton.isDisabled()).toBe(true);
		}
		await name.fill('');
		await name.pressSequentially('Marca');
		expect(await name.inputValue()).toBe('marca');
		await expect.poll(() => page.getByRole('alert').count()).toBe(0);
		await page
			.getByTestId('custom-column')
			.getByLabel('Tipo', { exact: true })
			.selectOption({ label: 'URL/Enlace' });
		await save();
		expect(await tableHeaders(page)).toContain('Marca');
		const config = await (await page.request.get(url('/api/v1/productos/column-config'))).json();
		expect(config.data.custom_columns).toEqual([{ name: 'marca', type: 'url' }]);
	});

	it('a refused save keeps the edits and tells the service’s reason', async () => {
		allowPageErrors(failedLoad(422, '/api/v1/productos/column-config'));
		const [cafe] = (await (await page.request.get(url('/api/v1/productos/'))).json()).data.products;
		const stored = await page.request.put(url(`/api/v1/productos/${cafe._id}`), {
			data: { marca: 'https://cafe.example/ficha' }
		});
		expect(stored.ok()).toBe(true);
		await openEditor();
		const type = page.getByTestId('custom-column').getByLabel('Tipo', { exact: true });
		await type.selectOption({ label: 'Texto' });
		await page.getByRole('button', { name: 'Guardar Configuración' }).click();
		await page.getByTestId('toast-error').filter({ hasText: 'marca' }).waitFor();
		expect(new URL(page.url()).pathname).toBe('/inventario/configurar-columnas');
		expect(await type.inputValue()).toBe('string');
	});

	it('keeps a saved name, removes the column only after the question and the save', async () => {
		await openEditor();
		const saved = page.getByTestId('custom-column').getByLabel('Nombre', { exact: true });
		expect(await saved.inputValue()).toBe('marca');
		expect(await saved.getAttribute('readonly')).not.toBeNull();
		await saved.press('End');
		await page.keyboard.type('x');
		expect(await saved.inputValue()).toBe('marca');

		await page.getByRole('button', { name: 'Eliminar columna marca' }).click();
		const question = page.getByRole('alertdialog', { name: 'Eliminar Columna' });
		await question.waitFor();
		expect(await question.innerText()).toContain(
			'¿Estás seguro de que deseas eliminar la columna "marca"?'
		);
		await question.getByRole('button', { name: 'Cancelar' }).click();
		expect(await page.getByTestId('custom-column').count()).toBe(1);

		await page.getByRole('button', { name: 'Eliminar columna marca' }).click();
		await question.getByRole('button', { name: 'Sí, Eliminar Columna' }).click();
		await expect.poll(() => page.getByTestId('custom-column').count()).toBe(0);
		// Nothing is gone until the configuration is saved.
		const before = await (await page.request.get(url('/api/v1/productos/column-config'))).json();
		expect(before.data.custom_columns).toHaveLength(1);
		await save();
		expect(await tableHeaders(page)).not.toContain('Marca');
	});

	it('fits a phone', async () => {
		await page.setViewportSize({ width: 390, height: 844 });
		await openEditor();
		await page.getByRole('button', { name: 'Agregar' }).click();
		expect(await inspectScreen(page)).toEqual([]);
		await page.setViewportSize({ width: 1280, height: 720 });
	});
});
