// The product editor end to end against the real service: a new product with a pack, variants
// and a picture; an edit that must not undo a stock transfer made while it was open; deleting;
// and the new product's draft kept across a reload.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import type { BrowserContext, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { serverBinary } from '../contract/harness';
import { signedInMember, signedInOwner, type Account } from './accounts';
import { allowPageErrors, failedLoad, launchChromium, servedInterface } from './harness';
import { serviceCall } from './service-calls';

const owner: Account = {
	nombre: 'Rosa',
	email: 'rosa.editor@example.com',
	clave: 'Bodega-2025x'
};

const DRAFT_KEY = 'negova_producto_borrador';
/** A 1×1 PNG: the editor reduces it to a JPEG before it goes up. */
const PIXEL = Buffer.from(
	'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
	'base64'
);

interface Stored {
	_id: string;
	nombre: string;
	stock: number | null;
	precio_usd: number;
	precio_bs: number;
	costo_usd?: number;
	imagenes?: string[];
	presentaciones?: { nombre: string; factor: number; precio_usd: number }[];
	variantes?: { nombre: string; stock: number; activa: boolean }[];
}

const call = <T>(
	context: BrowserContext,
	url: string,
	verb: 'GET' | 'POST' | 'PUT' | 'DELETE',
	data?: object
) => serviceCall<T>(context, url, verb, data);

/** Types into a cents-entry field key by key, as a person does. */
async function typeAmount(page: Page, selector: string, digits: string): Promise<void> {
	await page.locator(selector).click();
	await page.keyboard.type(digits);
}

const toast = (page: Page, kind: 'success' | 'error', text: string) =>
	page.getByTestId(`toast-${kind}`).filter({ hasText: text }).waitFor();

async function openEditor(page: Page, address: string, nombre: string): Promise<void> {
	await page.goto(address);
	await expect.poll(() => page.locator('#producto-nombre').inputValue()).toBe(nombre);
}

describe('the product editor in Chromium', () => {
	const served = servedInterface();
	let page: Page;
	let api: string;
	let mainId: string;
	let northId: string;
	const url = (path: string) => served.service.url + path;

	beforeAll(async () => {
		api = url('/api/v1');
		const context = served.browser.context;
		await signedInOwner(context, served.service, owner);
		// The day's rate, so the bolívar side of each amount follows the dollar side.
		const store = ['--data-dir', served.service.dataDir];
		await promisify(execFile)(serverBinary(), ['set-rate', ...store, '--oficial', '36.5']);
		const north = await call<{ _id: string }>(context, `${api}/almacenes/`, 'POST', {
			nombre: 'Depósito Norte',
			descripcion: '',
			direccion: '',
			color: '#f59e0b',
			icon: 'archive'
		});
		northId = north._id;
		const list = await call<{ warehouses: { _id: string; is_default: boolean }[] }>(
			context,
			`${api}/almacenes/`,
			'GET'
		);
		mainId = list.warehouses.find((w) => w.is_default)!._id;
		page = await context.newPage();
	});

	it('creates a product with a picture, a pack and variants, and lists it', async () => {
		await page.goto(url(`/inventario/nuevo?warehouse_id=${northId}`));
		await page.getByRole('heading', { name: 'Agregar Nuevo Producto' }).waitFor();
		expect(await page.getByLabel('Almacén *').inputValue()).toBe(northId);

		await page.getByText('Con variantes', { exact: true }).click();
		await page.getByRole('button', { name: 'Imagen del Producto (opcional)' }).click();
		await page
			.getByLabel('Agregar imagen 1')
			.setInputFiles({ name: 'cafe.png', mimeType: 'image/png', buffer: PIXEL });
		await expect
			.poll(() => page.getByTestId('pictures-caption').textContent())
			.toBe('1/5 imágenes · La primera es la imagen principal');

		await page.getByLabel('Nombre *', { exact: true }).fill('Café molido 500 g');
		// The price comes from the cost and a target margin, each bolívar side at the day's rate.
		await page.getByRole('button', { name: 'Costos y Rentabilidad' }).click();
		await typeAmount(page, '#costo-usd', '800');
		expect(await page.locator('#costo-bs').inputValue()).toBe('292,00');
		await page.getByLabel('Calcular precio por margen de ganancia').fill('25');
		expect(await page.locator('#precio-usd').inputValue()).toBe('10,00');
		expect(await page.locator('#precio-bs').inputValue()).toBe('365,00');
		expect(await page.getByTestId('margin-card').innerText()).toMatch(/Margen de Ganancia:\s*25%/);
		await page.getByLabel('Cantidad en Stock').fill('24');

		await page.getByText('Presentaciones', { exact: true }).click();
		const pack = page.getByRole('listitem', { name: 'Presentación 1' });
		await pack.getByLabel('Nombre *').fill('Caja x12');
		const caja = page.getByRole('listitem', { name: 'Caja x12' });
		await caja.getByLabel('Factor (uds.) *').fill('12');
		await caja.getByLabel('Precio USD *').click();
		await page.keyboard.type('11000');

		for (const [i, nombre] of ['Grano fino', 'Grano grueso'].entries()) {
			await page.getByRole('button', { name: 'Añadir variante' }).click();
			await page
				.getByRole('listitem', { name: `Variante ${i + 1}` })
				.getByLabel('Nombre')
				.fill(nombre);
		}
		await page.getByRole('listitem', { name: 'Grano fino' }).getByLabel('Stock').fill('5');
		await expect
			.poll(() => page.getByRole('button', { name: /^Variantes/ }).textContent())
			.toContain('2 variante(s)');

		// A double click while it saves makes one product.
		await page.getByRole('button', { name: 'Guardar Producto' }).dblclick();
		await toast(page, 'success', 'Producto creado exitosamente');
		await page.waitForURL((u) => u.pathname === '/inventario');
		expect(await page.evaluate((key) => localStorage.getItem(key), DRAFT_KEY)).toBeNull();

		await page.goto(url(`/inventario?warehouse_id=${northId}`));
		await page.getByTestId('product-row').filter({ hasText: 'Café molido 500 g' }).waitFor();
		const listed = await call<{ products: Stored[] }>(
			served.browser.context,
			`${api}/productos/?warehouse_id=${northId}`,
			'GET'
		);
		const made = listed.products.filter((p) => p.nombre === 'Café molido 500 g');
		expect(made).toHaveLength(1);
		const cafe = made[0]!;
		expect(cafe).toMatchObject({ stock: 24, precio_usd: 10, precio_bs: 365, costo_usd: 8 });
		expect(cafe.imagenes).toEqual([expect.stringMatching(/^https?:\/\/.+\.jpe?g$/)]);
		expect(cafe.presentaciones?.map((p) => [p.nombre, p.factor, p.precio_usd])).toEqual([
			['Unidad', 1, 10],
			['Caja x12', 12, 110]
		]);
		expect(cafe.variantes?.map((v) => [v.nombre, v.stock, v.activa])).toEqual([
			['Grano fino', 5, true],
			['Grano grueso', 0, true]
		]);
	});

	it('keeps the stock a transfer left while the form was open, and refuses a stale count', async () => {
		const context = served.browser.context;
		const made = await call<Stored>(context, `${api}/productos/`, 'POST', {
			nombre: 'Azúcar 1 kg',
			precio_usd: 1.5,
			precio_bs: 54.75,
			tipo_fiscal: 'exento',
			stock: 10,
			warehouse_id: mainId
		});
		const product = () => call<Stored>(context, `${api}/productos/${made._id}`, 'GET');
		const transfer = (cantidad: number) =>
			call(context, `${api}/almacenes/transferir`, 'POST', {
				tipo_item: 'producto',
				item_id: made._id,
				from_warehouse_id: mainId,
				to_warehouse_id: northId,
				cantidad
			});
		const from = `/inventario?warehouse_id=${mainId}&page=1`;
		const editor = url(`/inventario/editar/${made._id}?from=${encodeURIComponent(from)}`);

		await openEditor(page, editor, 'Azúcar 1 kg');
		await transfer(4);
		await page.locator('#producto-nombre').fill('Azúcar refinada 1 kg');
		await page.getByRole('button', { name: 'Guardar Cambios' }).click();
		await toast(page, 'success', 'Producto actualizado exitosamente');
		await page.waitForURL((u) => u.pathname + u.search === from);
		expect(await product()).toMatchObject({ nombre: 'Azúcar refinada 1 kg', stock: 6 });

		// The count typed over a stale one is refused with the service's words; the form stays.
		allowPageErrors(failedLoad(409, `/api/v1/productos/${made._id}`));
		await openEditor(page, editor, 'Azúcar refinada 1 kg');
		await transfer(1);
		await page.getByLabel('Cantidad en Stock').fill('8');
		await page.locator('#producto-nombre').fill('Azúcar morena');
		await page.getByRole('button', { name: 'Guardar Cambios' }).click();
		await toast(page, 'error', 'Recarga el producto');
		expect(new URL(page.url()).pathname).toBe(`/inventario/editar/${made._id}`);
		expect(await page.getByLabel('Cantidad en Stock').inputValue()).toBe('8');
		expect(await product()).toMatchObject({ nombre: 'Azúcar refinada 1 kg', stock: 5 });
	});

	it.for([
		{
			where: 'a path of this inventory',
			nombre: 'Sal marina',
			from: '/inventario?page=2',
			landing: '/inventario?page=2'
		},
		{
			where: 'the inventory, not another site',
			nombre: 'Sal de mesa',
			from: 'https://otro.example/inventario',
			landing: '/inventario'
		}
	])('deletes from the editor and returns to $where', async ({ nombre, from, landing }) => {
		const made = await call<Stored>(served.browser.context, `${api}/productos/`, 'POST', {
			nombre,
			precio_usd: 0.5,
			precio_bs: 18.25,
			tipo_fiscal: 'exento',
			warehouse_id: mainId
		});
		await openEditor(
			page,
			url(`/inventario/editar/${made._id}?from=${encodeURIComponent(from)}`),
			made.nombre
		);
		await page.getByRole('button', { name: 'Eliminar Producto' }).click();
		const dialog = page.getByRole('dialog', { name: 'Eliminar Producto' });
		expect(await dialog.innerText()).toContain(
			`¿Estás seguro de que deseas eliminar ${made.nombre}? Esta acción no se puede deshacer.`
		);
		await dialog.getByRole('button', { name: 'Eliminar', exact: true }).click();
		await toast(page, 'success', `"${made.nombre}" eliminado`);
		await page.waitForURL(
			(u) => u.origin === served.service.url && u.pathname + u.search === landing
		);
		const gone = await page.request.get(`${api}/productos/${made._id}`);
		expect(gone.status()).toBe(404);
	});

	it('offers the draft back after a reload, and "Descartar" removes it', async () => {
		const banner = page.getByTestId('draft-banner');
		const stored = () => page.evaluate((key) => localStorage.getItem(key), DRAFT_KEY);
		await page.goto(url('/inventario/nuevo'));
		await page.getByLabel('Nombre *', { exact: true }).fill('Aceite 1 L');
		await typeAmount(page, '#precio-usd', '350');
		await expect.poll(stored).toContain('"nombre":"Aceite 1 L"');

		await page.reload();
		await banner.waitFor();
		expect(await page.getByLabel('Nombre *', { exact: true }).inputValue()).toBe('');
		await banner.getByRole('button', { name: 'Cargar Borrador' }).click();
		await banner.waitFor({ state: 'detached' });
		expect(await page.getByLabel('Nombre *', { exact: true }).inputValue()).toBe('Aceite 1 L');
		expect(await page.locator('#precio-bs').inputValue()).toBe('127,75');

		await page.reload();
		await banner.getByRole('button', { name: 'Descartar' }).click();
		const confirm = page.getByRole('alertdialog', { name: 'Descartar borrador' });
		expect(await confirm.innerText()).toContain(
			'¿Estás seguro de que deseas descartar el borrador de producto guardado?'
		);
		await confirm.getByRole('button', { name: 'Descartar' }).click();
		await toast(page, 'success', 'Borrador descartado');
		expect(await stored()).toBeNull();
		await page.reload();
		await page.getByLabel('Nombre *', { exact: true }).waitFor();
		expect(await banner.count()).toBe(0);
	});

	it('sends a person without the right back to the inventory, saying why', async () => {
		const browser = await launchChromium();
		try {
			const viewer = { nombre: 'Vera', email: 'vera.editor@example.com', clave: 'Mirar-2025x' };
			await signedInMember(browser.context, served.service, viewer, 'viewer', 'starter');
			const visitor = await browser.context.newPage();
			for (const [path, refusal] of [
				['/inventario/nuevo', 'No tienes permiso para crear productos'],
				['/inventario/editar/0123456789abcdef01234567', 'No tienes permiso para editar productos']
			] as const) {
				await visitor.goto(url(path));
				await toast(visitor, 'error', refusal);
				await visitor.waitForURL((u) => u.pathname === '/inventario');
			}
		} finally {
			await browser.close();
		}
	});
});
