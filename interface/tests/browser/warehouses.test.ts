// The warehouse screens end to end in Chromium against the real service: the list, a new
// warehouse with its suggested look, the main-warehouse rule on the edit form, a stock transfer
// checked in the quantities the service reports afterwards, deletions allowed and refused, the
// forms refused without the right, and every screen and dialog at phone width, light and dark.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { signedInMember, signedInOwner, type Account } from './accounts';
import { allowPageErrors, failedLoad, launchChromium, servedInterface } from './harness';
import { inspectScreen } from './screen-checks';
import { serviceCall } from './service-calls';

const owner: Account = { nombre: 'Alma', email: 'alma@example.com', clave: 'Depositos2025x' };
const reader: Account = { nombre: 'Luis', email: 'luis.lector@example.com', clave: 'Lectura2025x' };

interface Warehouse {
	_id: string;
	nombre: string;
	is_default: boolean;
}

interface Candidate {
	nombre: string;
	total_stock: number;
	stocks_by_warehouse: Record<string, number>;
}

describe('the warehouse screens in Chromium', { timeout: 90_000 }, () => {
	const served = servedInterface();
	let page: Page;
	let main: Warehouse;

	/** A call of the signed-in owner, answered with the envelope's `data`. */
	const call = <T>(verb: 'GET' | 'POST' | 'PUT', path: string, data?: object) =>
		serviceCall<T>(served.browser.context, `${served.service.url}/api/v1${path}`, verb, data);

	const warehouses = async () =>
		(await call<{ warehouses: Warehouse[] }>('GET', '/almacenes/')).warehouses;
	const card = (name: string) =>
		page.getByTestId('warehouse-card').and(page.locator(`[data-name="${name}"]`));
	const dialog = () => page.getByRole('dialog', { name: 'Transferir Stock' });
	const selected = (label: string) =>
		dialog()
			.getByLabel(label)
			.evaluate((s: HTMLSelectElement) => s.selectedOptions[0]?.text ?? '');

	async function openList() {
		await page.goto(`${served.service.url}/almacenes`);
		await page.getByRole('heading', { name: 'Gestión de Almacenes' }).waitFor();
		await page.getByTestId('warehouse-card').first().waitFor();
	}

	beforeAll(async () => {
		await signedInOwner(served.browser.context, served.service, owner);
		main = (await warehouses())[0]!;
		await call('POST', '/productos/', {
			nombre: 'Café molido',
			categoria: 'Bebidas',
			unidad_base: 'paq',
			precio_usd: 4.5,
			stock: 12,
			warehouse_id: main!._id
		});
		page = await served.browser.context.newPage();
	});

	it('lists the main warehouse with its products, neither deletable nor a transfer source alone', async () => {
		await openList();
		const principal = card(main.nombre);
		expect(await principal.getByTestId('main-badge').count()).toBe(1);
		expect(await principal.getByTestId('product-count').textContent()).toContain('1 producto');
		expect(await principal.textContent()).toContain('Ubicación Principal');
		expect(await principal.getByRole('button', { name: 'Eliminar almacén' }).count()).toBe(0);
		expect(await page.getByRole('button', { name: 'Transferir Stock', exact: true }).count()).toBe(
			0
		);
		expect(await page.title()).toBe('Almacenes — Negova');
	});

	it('creates a warehouse: the name is required, the look starts from what others leave free', async () => {
		// The main one is Teal with the store; this one takes Coral with the archive.
		await call('POST', '/almacenes/', {
			nombre: 'Cava',
			descripcion: '',
			direccion: '',
			color: '#ff5b64',
			icon: 'archive'
		});
		await openList();
		await page.getByRole('link', { name: 'Nuevo Almacén' }).click();
		await page.getByRole('heading', { name: 'Crear Nuevo Almacén' }).waitFor();
		await expect.poll(() => page.getByRole('radio', { name: 'Violeta' }).isChecked()).toBe(true);
		expect(await page.getByRole('radio', { name: 'Niveles' }).isChecked()).toBe(true);

		await page.getByRole('button', { name: 'Crear Almacén' }).click();
		await page.getByText('El nombre es obligatorio').waitFor();
		expect(new URL(page.url()).pathname).toBe('/almacenes/nuevo');

		await page.getByLabel('Nombre del Almacén *').fill('  Depósito Norte ');
		await page.getByLabel('Ubicación / Dirección').fill('Zona Industrial, Valencia');
		await page.getByRole('group', { name: 'Icono' }).getByText('Frío').click();
		const preview = page.getByRole('complementary', { name: 'Vista previa' });
		expect(await preview.textContent()).toContain('Depósito Norte');
		expect(await preview.textContent()).toContain('Zona Industrial, Valencia');

		await page.getByRole('button', { name: 'Crear Almacén' }).click();
		await page.getByText('Almacén "Depósito Norte" creado').first().waitFor();
		await page.waitForURL((url) => url.pathname === '/almacenes');
		await card('Depósito Norte').waitFor();
		const created = (await warehouses()).find((w) => w.nombre === 'Depósito Norte');
		expect(created).toMatchObject({ color: '#6c63ff', icon: 'snowflake', is_default: false });
	});

	it('transfers stock and the service reports the quantities moved', async () => {
		await openList();
		// From the second card: that warehouse is the source, the first one the destination.
		await card('Depósito Norte')
			.getByRole('button', { name: 'Transferir stock desde este almacén' })
			.click();
		await dialog().getByLabel('Producto a transferir').waitFor();
		expect(await selected('Almacén de origen')).toBe('Depósito Norte');
		expect(await selected('Almacén de destino')).toBe(`${main.nombre} (Principal)`);

		// Accents do not matter; choosing the item moves the source to where it lies.
		await dialog().getByLabel('Producto a transferir').fill('cafe');
		await dialog()
			.getByRole('button', { name: /Café molido/ })
			.click();
		expect(await selected('Almacén de origen')).toBe(`${main.nombre} (Principal)`);
		expect(await dialog().getByTestId('source-stock').textContent()).toMatch(
			/Stock en origen: 12\s+paq/
		);
		await dialog().getByLabel('Almacén de destino').selectOption({ label: 'Depósito Norte' });

		const quantity = dialog().getByLabel('Cantidad');
		for (const [typed, error] of [
			['13', 'La cantidad (13 paq) supera el stock disponible en el origen (12 paq)'],
			['1,5', 'La cantidad debe ser un número entero para este producto'],
			['0', 'Ingresa una cantidad válida mayor a 0']
		] as const) {
			await quantity.fill(typed);
			await dialog().getByRole('button', { name: 'Confirmar Transferencia' }).click();
			await expect
				.poll(() => dialog().getByTestId('transfer-error').textContent())
				.toContain(error);
		}
		await dialog().getByRole('button', { name: 'Transferir todo (12)' }).click();
		expect(await quantity.inputValue()).toBe('12');
		await quantity.fill('5');
		await dialog().getByLabel('Motivo / Nota').fill('Reposición de la sucursal');
		await dialog().getByRole('button', { name: 'Confirmar Transferencia' }).click();
		await page.getByText('Transferencia realizada exitosamente').first().waitFor();
		await dialog().waitFor({ state: 'hidden' });

		// The list is read again: the destination now holds the product.
		await expect
			.poll(() => card('Depósito Norte').getByTestId('product-count').textContent())
			.toContain('1 producto');
		const norte = (await warehouses()).find((w) => w.nombre === 'Depósito Norte')!;
		const { products } = await call<{ products: Candidate[] }>(
			'GET',
			'/almacenes/transfer-candidates'
		);
		const cafe = products.find((p) => p.nombre === 'Café molido');
		expect(cafe?.total_stock).toBe(12);
		expect(cafe?.stocks_by_warehouse).toEqual({ [main._id]: 7, [norte._id]: 5 });

		// Opened again, the dialog starts empty and reads the new stock.
		await page.getByRole('button', { name: 'Transferir Stock', exact: true }).click();
		await dialog().getByLabel('Producto a transferir').waitFor();
		expect(await dialog().getByLabel('Producto a transferir').inputValue()).toBe('');
		expect(await dialog().getByLabel('Cantidad').inputValue()).toBe('');
		await dialog()
			.getByRole('button', { name: /Café molido/ })
			.click();
		expect(await dialog().getByTestId('source-stock').textContent()).toMatch(
			/Stock en origen: 7\s+paq/
		);
		await dialog().getByRole('button', { name: 'Cerrar' }).click();
		await dialog().waitFor({ state: 'hidden' });

		await page.getByRole('button', { name: 'Historial de transferencias' }).click();
		const history = page.getByRole('dialog', { name: 'Historial de transferencias' });
		const row = history.getByTestId('transfer-row').first();
		await row.waitFor();
		const text = (await row.textContent()) ?? '';
		for (const part of [
			'Café molido',
			'5 paq',
			`${main.nombre} → Depósito Norte`,
			'Alma',
			'Reposición de la sucursal'
		])
			expect(text).toContain(part);
		expect(await history.getByTestId('transfer-row').count()).toBe(1);
		expect(await history.getByRole('button', { name: 'Cargar más' }).count()).toBe(0);
		await page.keyboard.press('Escape');
		await history.waitFor({ state: 'hidden' });
	});

	it('edits: the main warehouse says so; another becomes the main one by its switch', async () => {
		await openList();
		await card(main.nombre).getByRole('link', { name: 'Editar almacén' }).click();
		await page.getByRole('heading', { name: 'Editar Almacén' }).waitFor();
		await page.getByText('Este es tu almacén principal.', { exact: false }).waitFor();
		expect(await page.getByRole('switch').count()).toBe(0);

		await openList();
		await card('Depósito Norte').getByRole('link', { name: 'Editar almacén' }).click();
		await page.getByText('Modifica la información de Depósito Norte').waitFor();
		expect(await page.getByLabel('Nombre del Almacén *').inputValue()).toBe('Depósito Norte');
		expect(await page.getByRole('radio', { name: 'Frío' }).isChecked()).toBe(true);
		await page.getByRole('switch', { name: '★ Establecer como Almacén Principal' }).click();
		await page.getByLabel('Descripción').fill('Mercancía refrigerada');
		await page.getByRole('button', { name: 'Guardar Cambios' }).click();
		await page.getByText('Almacén actualizado correctamente').first().waitFor();
		await page.waitForURL((url) => url.pathname === '/almacenes');

		await card('Depósito Norte').getByTestId('main-badge').waitFor();
		expect(await card(main.nombre).getByTestId('main-badge').count()).toBe(0);
		expect(await card('Depósito Norte').textContent()).toContain('Mercancía refrigerada');
		const now = await warehouses();
		expect(now.filter((w) => w.is_default).map((w) => w.nombre)).toEqual(['Depósito Norte']);
		// Neither the new main one nor the old one, which still holds stock, can be deleted.
		for (const name of ['Depósito Norte', main.nombre])
			expect(await card(name).getByRole('button', { name: 'Eliminar almacén' }).count()).toBe(0);
	});

	it('deletes an empty warehouse after confirming; the main one is refused with the reason', async () => {
		await openList();
		await card('Cava').getByRole('button', { name: 'Eliminar almacén' }).click();
		const confirm = page.getByRole('alertdialog', { name: 'Eliminar Almacén' });
		const asked = (await confirm.textContent()) ?? '';
		expect(asked).toContain('¿Estás seguro de que deseas eliminar el almacén "Cava"?');
		expect(asked).toContain('Esta acción no se puede deshacer.');
		expect(asked).toContain('Esta acción es irreversible');
		await confirm.getByRole('button', { name: 'Sí, Eliminar' }).click();
		await page.getByText('Almacén "Cava" eliminado').first().waitFor();
		await card('Cava').waitFor({ state: 'detached' });

		// This screen still shows it as deletable; meanwhile it became the main one elsewhere.
		const efimero = await call<Warehouse>('POST', '/almacenes/', {
			nombre: 'Efímero',
			descripcion: '',
			direccion: '',
			color: '#3b82f6',
			icon: 'zap'
		});
		await openList();
		await call('PUT', `/almacenes/${efimero._id}`, { is_default: true });
		allowPageErrors(failedLoad(409, `/api/v1/almacenes/${efimero._id}`));
		await card('Efímero').getByRole('button', { name: 'Eliminar almacén' }).click();
		await confirm.getByRole('button', { name: 'Sí, Eliminar' }).click();
		await page
			.getByText('No se puede eliminar el almacén principal', { exact: false })
			.first()
			.waitFor();
		expect((await warehouses()).some((w) => w.nombre === 'Efímero')).toBe(true);
		await card('Efímero').waitFor();
	});

	it('fits a phone, light and dark: the list, its dialogs and both forms', async () => {
		const problems: string[] = [];
		// A dialog covers the screen behind it on purpose.
		const check = async (name: string, panel?: string) => {
			for (const problem of await inspectScreen(page, panel))
				if (!problem.includes('is covered by <div dialog-backdrop>'))
					problems.push(`${name}: ${problem}`);
		};
		await page.setViewportSize({ width: 390, height: 844 });
		const norte = (await warehouses()).find((w) => w.nombre === 'Depósito Norte')!;
		for (const theme of ['light', 'dark']) {
			await page.evaluate((t) => localStorage.setItem('theme', t), theme);
			await openList();
			await check(`/almacenes ${theme}`);
			await page.getByRole('button', { name: 'Transferir Stock', exact: true }).click();
			await dialog()
				.getByRole('button', { name: /Café molido/ })
				.click();
			await check(`transfer dialog ${theme}`, '[role="dialog"]');
			await page.keyboard.press('Escape');
			await dialog().waitFor({ state: 'hidden' });
			await page.getByRole('button', { name: 'Historial de transferencias' }).click();
			await page.getByTestId('transfer-row').first().waitFor();
			await check(`transfer history ${theme}`, '[role="dialog"]');
			await page.keyboard.press('Escape');

			await page.goto(`${served.service.url}/almacenes/nuevo`);
			await page.getByLabel('Nombre del Almacén *').waitFor();
			await check(`/almacenes/nuevo ${theme}`);
			await page.goto(`${served.service.url}/almacenes/${norte._id}/editar`);
			await page.getByLabel('Nombre del Almacén *').waitFor();
			await check(`/almacenes/{id}/editar ${theme}`);
		}
		await page.setViewportSize({ width: 1280, height: 800 });
		expect(problems).toEqual([]);
	});

	it('sends a person without the rights back to the list with the reason', async () => {
		const browser = await launchChromium();
		try {
			await signedInMember(browser.context, served.service, reader, 'viewer', 'starter');
			const readerPage = await browser.context.newPage();
			const own = await (
				await browser.context.request.get(`${served.service.url}/api/v1/almacenes/`)
			).json();
			const id = (own as { data: { warehouses: Warehouse[] } }).data.warehouses[0]!._id;
			for (const [path, refusal] of [
				['/almacenes/nuevo', 'No tienes permiso para crear almacenes'],
				[`/almacenes/${id}/editar`, 'No tienes permiso para editar almacenes']
			] as const) {
				await readerPage.goto(`${served.service.url}${path}`);
				await readerPage.getByText(refusal).first().waitFor();
				await readerPage.waitForURL((url) => url.pathname === '/almacenes');
			}
			await readerPage.getByTestId('warehouse-card').first().waitFor();
			for (const name of ['Nuevo Almacén', 'Editar almacén'])
				expect(await readerPage.getByRole('link', { name }).count()).toBe(0);
			for (const name of ['Transferir Stock', 'Eliminar almacén'])
				expect(await readerPage.getByRole('button', { name }).count()).toBe(0);
		} finally {
			await browser.close();
		}
	});
});
