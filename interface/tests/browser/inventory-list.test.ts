// The inventory list end to end against the real service: what each cell shows, sorting,
// paging and filters kept in the address, deleting, the device's copy used without a
// connection, and the screen at a phone's width in both themes.
import type { BrowserContext, Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { signedInOwner, type Account } from './accounts';
import { allowPageErrors, failedLoad, launchChromium, servedInterface } from './harness';
import { inspectScreen } from './screen-checks';
import { serviceCall } from './service-calls';

const owner: Account = {
	nombre: 'Inés',
	email: 'ines.inventario@example.com',
	clave: 'Bodega-2025x'
};

const CACHE_KEY = 'negova_productos_cache_v1';
const variant = (nombre: string, stock: number) => ({
	id: `v-${nombre}`,
	nombre,
	atributos: {},
	precio_usd: null,
	precio_bs: null,
	stock,
	activa: true
});

/** The main warehouse's products, each showing one rule of the table. */
const MAIN_PRODUCTS = [
	{
		nombre: 'Arroz Mary',
		precio_usd: 1.25,
		precio_bs: 45.63,
		costo_usd: 0.8,
		tipo_fiscal: 'exento',
		alicuota_iva: 0,
		stock: 3,
		ficha: 'https://fabricante.example/arroz',
		lote: 'L-77'
	},
	{
		nombre: 'Franela',
		precio_usd: 12.5,
		precio_bs: 456.25,
		costo_usd: 6,
		tipo_fiscal: 'gravado',
		alicuota_iva: 12.5,
		stock: 0,
		variantes: [variant('S', 2), variant('M', 0), variant('L', 7), variant('XL', 1)]
	},
	{
		nombre: 'Camisa',
		precio_usd: 15,
		precio_bs: 547.5,
		costo_usd: 8,
		tipo_fiscal: 'gravado',
		alicuota_iva: 16,
		stock: 0,
		variantes: [variant('Roja', 0), variant('Azul', 5), variant('Verde', 9)]
	},
	{
		nombre: 'Queso blanco',
		precio_usd: 6,
		precio_bs: 219,
		costo_usd: 4,
		tipo_fiscal: 'gravado',
		stock: 2.5,
		sold_by_weight: true,
		weight_unit: 'kg'
	},
	{ nombre: 'Pegamento', precio_usd: 2, precio_bs: 73, tipo_fiscal: 'exento', stock: 8 },
	{ nombre: 'Pintura', precio_usd: 9, precio_bs: 328.5, tipo_fiscal: 'exento', stock: 12 }
];
const SIN_COSTO = ['Pegamento', 'Pintura'];
/** More than one page of the second warehouse. */
const SCREWS = Array.from({ length: 22 }, (_, i) => `Tornillo ${String(i + 1).padStart(2, '0')}`);

interface Seeded {
	mainId: string;
	northId: string;
	ids: Record<string, string>;
}

const call = (context: BrowserContext, url: string, verb: 'GET' | 'POST' | 'PUT', data?: object) =>
	serviceCall<Record<string, unknown>>(context, url, verb, data);

/** The owner's warehouses, custom columns and products, made through the service's own calls. */
async function seed(context: BrowserContext, api: string): Promise<Seeded> {
	await call(context, `${api}/productos/column-config`, 'PUT', {
		column_order: ['qr', 'nombre', 'categoria', 'caracteristicas', 'stock', 'precio', 'imagen'],
		hidden_columns: [],
		custom_columns: [
			{ name: 'ficha', type: 'url' },
			{ name: 'lote', type: 'barcode' }
		]
	});
	const north = await call(context, `${api}/almacenes/`, 'POST', {
		nombre: 'Depósito Norte',
		descripcion: '',
		direccion: '',
		color: '#f59e0b',
		icon: 'archive'
	});
	const list = (await call(context, `${api}/almacenes/`, 'GET')) as {
		warehouses: { _id: string; is_default: boolean }[];
	};
	const mainId = list.warehouses.find((w) => w.is_default)!._id;
	const ids: Record<string, string> = {};
	for (const product of MAIN_PRODUCTS) {
		const made = await call(context, `${api}/productos/`, 'POST', {
			...product,
			warehouse_id: mainId
		});
		ids[product.nombre] = String(made._id);
	}
	for (const nombre of SCREWS)
		await call(context, `${api}/productos/`, 'POST', {
			nombre,
			precio_usd: 0.1,
			precio_bs: 3.65,
			costo_usd: 0.05,
			tipo_fiscal: 'exento',
			stock: 100,
			warehouse_id: north._id
		});
	return { mainId, northId: String(north._id), ids };
}

const rows = (page: Page) => page.getByTestId('product-row');
const row = (page: Page, name: string) => rows(page).filter({ hasText: name });
const names = async (page: Page) =>
	(await rows(page).locator('td:nth-child(2)').allTextContents()).map((t) => t.trim());

async function openList(page: Page, address: string): Promise<void> {
	await page.goto(address);
	await page.getByRole('heading', { level: 1, name: /^Inventario: / }).waitFor();
	await rows(page)
		.or(page.getByTestId('empty-list'))
		.or(page.getByTestId('error-state'))
		.first()
		.waitFor();
}

const cellText = async (cell: Locator) => (await cell.innerText()).replace(/\s+/g, ' ').trim();

describe('the inventory list in Chromium', () => {
	const served = servedInterface();
	let seeded: Seeded;
	let page: Page;
	const url = (path: string) => served.service.url + path;

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, owner);
		seeded = await seed(served.browser.context, `${served.service.url}/api/v1`);
		page = await served.browser.context.newPage();
	});

	it('shows prices, taxes, stock and custom columns the way a person reads them', async () => {
		await openList(page, url(`/inventario?warehouse_id=${seeded.mainId}`));
		const headers = await page.locator('thead th').allInnerTexts();
		expect(headers.map((h) => h.replace(/\s+/g, ''))).toEqual([
			'QRs',
			'Nombre↑',
			'Categoría',
			'Caracteristicas',
			'Stock',
			'Precio',
			'Imagen',
			'Ficha',
			'Lote',
			''
		]);
		const cells = async (name: string) => {
			const all = row(page, name).locator('td');
			return {
				stock: await cellText(all.nth(4)),
				price: await cellText(all.nth(5)),
				ficha: all.nth(7)
			};
		};
		const arroz = await cells('Arroz Mary');
		expect([arroz.stock, arroz.price]).toEqual(['3 (Stock bajo)', '$ 1,25 Bs 45,63 Exento']);
		expect(await arroz.ficha.getByRole('link', { name: 'Ver enlace' }).getAttribute('href')).toBe(
			'https://fabricante.example/arroz'
		);
		const franela = await cells('Franela');
		expect([franela.stock, franela.price]).toEqual([
			'10 uds 4 variantes',
			'$ 12,50 Bs 456,25 IVA 12,50%'
		]);
		expect(await cellText(franela.ficha)).toBe('Sin URL');
		expect((await cells('Camisa')).stock).toBe('Roja: 0 (Agotado) Azul: 5 (Stock bajo) Verde: 9');
		const queso = await cells('Queso blanco');
		expect([queso.stock, queso.price]).toEqual(['2,5 kg (Stock bajo)', '$ 6,00 Bs 219,00 IVA 16%']);
	});

	it('opens the stock breakdown, the product QR and a custom barcode, each closing again', async () => {
		await openList(page, url(`/inventario?warehouse_id=${seeded.mainId}`));
		await row(page, 'Franela')
			.getByRole('button', { name: /10 uds/ })
			.click();
		const breakdown = page.getByRole('dialog', { name: 'Desglose de Stock — Franela' });
		await breakdown.waitFor();
		expect(await breakdown.locator('tbody tr').allInnerTexts()).toEqual([
			expect.stringMatching(/^S\s+2\s+\(Stock bajo\)\s+Heredado\s+Heredado\s+—$/),
			expect.stringMatching(/^M\s+0\s+\(Agotado\)/),
			expect.stringMatching(/^L\s+7\s/),
			expect.stringMatching(/^XL\s+1\s+\(Stock bajo\)/)
		]);
		await page.keyboard.press('Escape');
		await breakdown.waitFor({ state: 'hidden' });

		await row(page, 'Arroz Mary').getByRole('button', { name: 'Ver QR de Arroz Mary' }).click();
		const qr = page.getByRole('dialog', { name: 'QR — Arroz Mary' });
		await qr.waitFor();
		// The public page lives on the service's address.
		expect(await qr.getByTestId('product-public-url').textContent()).toBe(
			url(`/producto/${seeded.ids['Arroz Mary']}`)
		);
		const image = qr.getByTestId('qr-image');
		await expect.poll(() => image.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(220);
		await qr.getByRole('button', { name: 'Cerrar' }).click();
		await qr.waitFor({ state: 'hidden' });

		await row(page, 'Arroz Mary').getByRole('button', { name: 'Ver código' }).click();
		const code = page.getByRole('dialog', { name: 'Lote — Arroz Mary' });
		await code.waitFor();
		await expect
			.poll(() => code.getByTestId('barcode-image').locator('rect').count())
			.toBeGreaterThan(10);
		expect(await code.getByTestId('barcode-image').textContent()).toContain('L-77');
		await page.keyboard.press('Escape');
		await code.waitFor({ state: 'hidden' });
	});

	it('sorts, pages and comes back from the editor to the same view', async () => {
		await openList(page, url(`/inventario?warehouse_id=${seeded.northId}`));
		expect(await page.getByTestId('page-span').textContent()).toBe('1–20 de 22 productos');
		expect((await names(page))[0]).toBe('Tornillo 01');

		await page.getByRole('button', { name: 'Siguiente' }).click();
		await page.waitForURL(/page=2/);
		await expect
			.poll(() => page.getByTestId('page-span').textContent())
			.toBe('21–22 de 22 productos');
		expect(await names(page)).toEqual(['Tornillo 21', 'Tornillo 22']);
		const edit = await row(page, 'Tornillo 22')
			.getByRole('link', { name: 'Editar' })
			.getAttribute('href');
		expect(decodeURIComponent(edit!.split('from=')[1]!)).toBe(
			`/inventario?warehouse_id=${seeded.northId}&page=2`
		);

		await page.getByRole('button', { name: 'Anterior' }).click();
		await page.waitForURL((u) => u.searchParams.get('page') === '1');
		await page.getByRole('button', { name: /^Nombre/ }).click();
		await expect.poll(async () => (await names(page))[0]).toBe('Tornillo 22');
		expect(await page.getByRole('button', { name: /^Nombre/ }).textContent()).toBe('Nombre↓');
		// The order holds on the next page too.
		await page.getByRole('button', { name: 'Siguiente' }).click();
		await expect.poll(() => names(page)).toEqual(['Tornillo 02', 'Tornillo 01']);
	});

	it('the "sin costo" chip narrows the list in the address and widens it again', async () => {
		await openList(page, url(`/inventario?warehouse_id=${seeded.mainId}&page=1`));
		const chip = page.getByRole('link', { name: `${SIN_COSTO.length} sin costo` });
		expect(await chip.getAttribute('title')).toBe('Ver solo productos sin costo definido');
		await chip.click();
		await page.waitForURL(/sin_costo=1/);
		await expect.poll(() => names(page)).toEqual(SIN_COSTO);
		expect(new URL(page.url()).searchParams.get('warehouse_id')).toBe(seeded.mainId);
		await page.getByRole('link', { name: `${SIN_COSTO.length} sin costo` }).click();
		await page.waitForURL((u) => !u.searchParams.has('sin_costo'));
		await expect.poll(async () => (await names(page)).length).toBe(MAIN_PRODUCTS.length);
	});

	it('deletes a product only after its dialog is confirmed', async () => {
		await openList(page, url(`/inventario?warehouse_id=${seeded.mainId}`));
		await row(page, 'Pintura').getByRole('button', { name: 'Eliminar' }).click();
		const dialog = page.getByRole('dialog', { name: 'Eliminar Producto' });
		await dialog.waitFor();
		expect(await dialog.innerText()).toContain(
			'¿Estás seguro de que deseas eliminar "Pintura"? Esta acción no se puede deshacer.'
		);
		await dialog.getByRole('button', { name: 'Cerrar' }).click();
		await dialog.waitFor({ state: 'hidden' });
		expect(await row(page, 'Pintura').count()).toBe(1);

		await row(page, 'Pintura').getByRole('button', { name: 'Eliminar' }).click();
		await dialog.getByRole('button', { name: 'Sí, Eliminar Producto' }).click();
		await page.getByTestId('toast-success').filter({ hasText: '"Pintura" eliminado' }).waitFor();
		await expect.poll(() => row(page, 'Pintura').count()).toBe(0);
		const gone = await page.request.get(url(`/api/v1/productos/${seeded.ids['Pintura']}`));
		expect(gone.status()).toBe(404);
	});

	it('keeps a copy only of the complete list, and shows it without a connection', async () => {
		const browser = await launchChromium();
		try {
			const { context } = browser;
			await context.request.post(url('/api/v1/auth/login'), {
				data: { email: owner.email, password: owner.clave }
			});
			const offline = await context.newPage();
			const kept = () => offline.evaluate((key) => localStorage.getItem(key), CACHE_KEY);

			// One warehouse, or one page of the whole list, is never kept.
			await openList(offline, url(`/inventario?warehouse_id=${seeded.northId}`));
			await openList(offline, url('/inventario'));
			expect(await kept()).toBeNull();

			await openList(offline, url('/inventario?per_page=100'));
			const whole = JSON.parse((await kept())!) as { nombre: string }[];
			expect(whole).toHaveLength(MAIN_PRODUCTS.length - 1 + SCREWS.length);
			await openList(offline, url(`/inventario?warehouse_id=${seeded.northId}&page=2`));
			expect(JSON.parse((await kept())!)).toHaveLength(whole.length);

			allowPageErrors(failedLoad('ERR_FAILED', '/api/v1/productos/'));
			await context.route('**/api/v1/productos/**', (route) => route.abort());
			await openList(offline, url(`/inventario?warehouse_id=${seeded.northId}`));
			await offline.getByTestId('offline-notice').waitFor();
			expect(await names(offline)).toEqual(SCREWS);
			expect(await offline.getByTestId('page-span').count()).toBe(0);
			await openList(offline, url('/inventario?search=ARROZ'));
			expect(await names(offline)).toEqual(['Arroz Mary']);

			await context.unroute('**/api/v1/productos/**');
			await offline.getByRole('button', { name: 'Reintentar' }).click();
			await offline.getByTestId('offline-notice').waitFor({ state: 'detached' });
			expect(await names(offline)).toEqual(['Arroz Mary']);
		} finally {
			await browser.close();
		}
	});

	it.for(['light', 'dark'] as const)(
		'fits a phone in the %s theme: the table scrolls in its own box, the menus open',
		async (theme) => {
			const browser = await launchChromium({ viewport: { width: 390, height: 844 } });
			try {
				const { context } = browser;
				await context.addInitScript((t) => {
					if (location.protocol === 'http:') localStorage.setItem('theme', t);
				}, theme);
				await context.request.post(url('/api/v1/auth/login'), {
					data: { email: owner.email, password: owner.clave }
				});
				const phone = await context.newPage();
				await openList(phone, url(`/inventario?warehouse_id=${seeded.mainId}`));
				expect(await inspectScreen(phone)).toEqual([]);

				await phone.getByRole('button', { name: 'Utilidades' }).click();
				const menu = '[data-testid="utilities-menu"]';
				await phone.locator(menu).waitFor();
				expect(await phone.locator(menu).getByRole('link').allTextContents()).toEqual([
					'Configurar Columnas',
					'Gestionar almacenes',
					'Editar almacén'
				]);
				expect(await inspectScreen(phone, menu)).toEqual([]);
				await phone.keyboard.press('Escape');

				await phone.getByRole('button', { name: 'Opciones de Arroz Mary' }).click();
				await phone.getByRole('button', { name: 'Ver QR', exact: true }).click();
				await phone.getByRole('dialog', { name: 'QR — Arroz Mary' }).waitFor();
				expect(await inspectScreen(phone, '[role="dialog"]')).toEqual([]);
			} finally {
				await browser.close();
			}
		}
	);
});
