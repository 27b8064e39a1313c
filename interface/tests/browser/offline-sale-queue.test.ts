// Sales kept on this device while the connection is down, and the page sending them when it
// returns, against the real service: the pending badge, each sale recorded once, a sale the
// service already has, one it refuses, and the IndexedDB store underneath.
import { resolve } from 'node:path';
import type { Page, Request } from 'playwright-core';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { bundleScript } from '../../build-tools/shell-bridge';
import { signedInOwner } from './accounts';
import { allowPageErrors, failedLoad, servedInterface } from './harness';
import {
	isSalePost,
	openNewSale,
	PENDING_ONE,
	pendingBadge,
	salesPosted,
	SALES_PATH,
	syncedOne
} from './point-of-sale';
import { inspectScreen } from './screen-checks';
import { serviceCall } from './service-calls';

interface Owner {
	org_id: string;
	user_id: string;
}

describe('the offline sale queue in Chromium', { timeout: 60_000 }, () => {
	// The test loads the application's queue modules into the page as an inline script.
	const served = servedInterface({ oficial: '36.5', bypassCSP: true });
	let page: Page;
	let owner: Owner;
	let producto: { _id: string; nombre: string };
	let modules: string;
	let posted: Request[];

	const api = (path: string) => `${served.service.url}/api/v1${path}`;
	const badge = () => pendingBadge(page);
	const syncButton = () => badge().getByRole('button', { name: 'Sincronizar ahora' });

	/** A cash sale of two units at $1,50 (rate 36,50); `usd` other than 3 makes the service refuse it. */
	const sale = (offline_id: string, usd = 3) => ({
		offline_id,
		total: { usd, bs: 109.5 },
		items: [
			{
				producto_id: producto._id,
				nombre: producto.nombre,
				cantidad: 2,
				cantidad_presentaciones: 2,
				presentacion_id: null,
				variante_id: null,
				precio_usd: 1.5,
				precio_original: 1.5,
				descuento_aplicado: 0,
				precio_lista_base: 1.5
			}
		],
		metodo_pago: 'efectivo',
		estado_venta: 'activa',
		sin_cliente: true,
		tasa_seleccionada: 'oficial',
		tasa_valor: 36.5
	});

	/** The application's queue and store modules, loaded into the page as `negovaQueue`, `negovaIdb`. */
	async function loadModules() {
		if (!(await page.evaluate(() => 'negovaQueue' in window)))
			await page.addScriptTag({ content: modules });
	}

	/** Queues `body` for the signed-in owner, as the point of sale does without a connection. */
	async function enqueue(body: object) {
		await loadModules();
		await page.evaluate(({ body, owner }) => (window as any).negovaQueue.enqueueSale(body, owner), {
			body,
			owner
		});
	}

	async function queued(): Promise<{ id: string; rejections: number }[]> {
		await loadModules();
		return page.evaluate((o) => (window as any).negovaQueue.saleQueue.list(o), owner);
	}

	/** Calls `method` of the IndexedDB store of the queue in the page. */
	async function store(method: 'get' | 'put' | 'delete' | 'list', arg?: unknown): Promise<any> {
		await loadModules();
		return page.evaluate(
			({ method, arg }) => (window as any).negovaIdb.idbStore('ventas_offline')[method](arg),
			{ method, arg }
		);
	}

	async function goOffline() {
		await served.browser.context.setOffline(true);
		await page.getByTestId('network-offline').waitFor();
	}

	beforeAll(async () => {
		modules = [
			await bundleScript(resolve('src/lib/offline/sale-queue.ts'), {}, 'negovaQueue'),
			await bundleScript(resolve('src/lib/core/storage/indexed-db.ts'), {}, 'negovaIdb')
		].join('\n');
		await signedInOwner(served.browser.context, served.service, {
			nombre: 'Marta',
			email: 'marta.sin.red@example.com',
			clave: 'Sin-Red-2025x'
		});
		producto = await serviceCall(served.browser.context, api('/productos/'), 'POST', {
			nombre: 'Café molido',
			precio_usd: 1.5,
			precio_bs: 54.75,
			tipo_fiscal: 'exento',
			stock: 40
		});
		const me = await serviceCall<{ user: { _id: string }; organization: { _id: string } }>(
			served.browser.context,
			api('/auth/me'),
			'GET'
		);
		owner = { org_id: me.organization._id, user_id: me.user._id };
	});

	beforeEach(async () => {
		page = await served.browser.context.newPage();
		posted = salesPosted(page);
		await page.goto(`${served.service.url}/home`);
		await page.locator('h1').first().waitFor();
	});
	afterEach(async () => {
		// Nothing a failed test queued may be sent by the next one.
		await loadModules();
		await page.evaluate(async (o) => {
			const { saleQueue } = (window as any).negovaQueue;
			for (const item of await saleQueue.list(o)) await saleQueue.remove(item.id);
		}, owner);
		await served.browser.context.setOffline(false);
		await page.close();
	});

	it('shows a sale queued offline and sends it once when the connection returns', async () => {
		await goOffline();
		await enqueue(sale('offline-a'));
		expect(await badge().textContent()).toContain(PENDING_ONE);

		const answered = page.waitForResponse((r) => isSalePost(r.request()));
		// The send is held until the button has been seen busy.
		let release = () => {};
		const held = new Promise<void>((done) => (release = done));
		await page.route(`**${SALES_PATH}`, async (route) => {
			await held;
			await route.continue();
		});
		await served.browser.context.setOffline(false);
		await expect.poll(() => syncButton().getAttribute('aria-busy')).toBe('true');
		expect(await syncButton().isDisabled()).toBe(true);
		await syncButton().locator('.animate-spin').waitFor();
		release();
		const response = await answered;
		await syncedOne(page);

		expect(posted.map((r) => r.postDataJSON())).toEqual([
			{ ...sale('offline-a'), offline_timestamp: expect.any(Number) }
		]);
		const { data } = (await response.json()) as { data: { _id: string } };
		const recorded = await serviceCall<{ offline_id?: string }>(
			served.browser.context,
			api(`/ventas/${data._id}`),
			'GET'
		);
		expect(recorded.offline_id).toBe('offline-a');
		expect(await queued()).toEqual([]);
	});

	it('forgets, without an error, a queued sale the service already has', async () => {
		allowPageErrors(failedLoad(409, SALES_PATH));
		await serviceCall(served.browser.context, api('/ventas/'), 'POST', sale('offline-b'));
		await goOffline();
		await enqueue(sale('offline-b'));
		await badge().waitFor();

		await served.browser.context.setOffline(false);
		await badge().waitFor({ state: 'detached' });
		expect(posted).toHaveLength(1);
		expect(await page.getByTestId('toast-error').count()).toBe(0);
		expect(await queued()).toEqual([]);
	});

	it('keeps a refused sale through four refusals and discards it on the fifth', async () => {
		allowPageErrors(failedLoad(422, SALES_PATH));
		await goOffline();
		await enqueue(sale('offline-c', 99));
		await badge().waitFor();

		// The return of the connection is the first try; the button makes the other four.
		await served.browser.context.setOffline(false);
		for (let tries = 1; tries <= 4; tries++) {
			if (tries > 1) await syncButton().click();
			await expect.poll(() => posted.length).toBe(tries);
			await expect.poll(async () => (await queued())[0]?.rejections).toBe(tries);
			await expect.poll(() => syncButton().isEnabled()).toBe(true);
			expect(await badge().textContent()).toContain(PENDING_ONE);
		}
		await syncButton().click();
		await page
			.getByText(
				'Una venta con datos inválidos no pudo sincronizarse tras 5 intentos y fue descartada.'
			)
			.waitFor();
		await badge().waitFor({ state: 'detached' });
		expect(posted).toHaveLength(5);
		expect(await queued()).toEqual([]);
	});

	it.each(['light', 'dark'])(
		'the badge covers nothing on the point of sale at a desktop and a phone, %s',
		async (theme) => {
			await page.evaluate((t) => localStorage.setItem('theme', t), theme);
			const row = await openNewSale(page, served.service.url, producto.nombre);
			await row.getByRole('button', { name: 'Aumentar cantidad' }).click();
			await goOffline();
			await enqueue(sale('offline-d'));
			await badge().waitFor();
			for (const viewport of [
				{ width: 1280, height: 800 },
				{ width: 390, height: 844 }
			]) {
				await page.setViewportSize(viewport);
				expect(await inspectScreen(page), `${viewport.width} ${theme}`).toEqual([]);
			}
		}
	);

	describe('the IndexedDB store', () => {
		it('writes, reads, lists and deletes records, and keeps them across a reload', async () => {
			const record = { id: 'store-1', nested: { list: [1, 2], when: 5 } };
			await store('put', record);
			await page.reload();
			await page.locator('h1').first().waitFor();
			expect(await store('get', 'store-1')).toEqual(record);
			expect(await store('list')).toContainEqual(record);
			await store('delete', 'store-1');
			expect(await store('get', 'store-1')).toBeUndefined();
		});

		it.each([
			{ what: 'a record without its key', copyable: true },
			{ what: 'a record that cannot be copied', copyable: false }
		])('rejects $what with an IndexedDbError and writes nothing', async ({ copyable }) => {
			await loadModules();
			const before = (await store('list')).length;
			const failure = await page.evaluate(async (copyable) => {
				const value = copyable ? { other: 1 } : { id: 'store-2', f: () => 1 };
				try {
					await (window as any).negovaIdb.idbStore('ventas_offline').put(value);
					return 'stored';
				} catch (error) {
					return (error as Error).name;
				}
			}, copyable);
			expect(failure).toBe('IndexedDbError');
			expect(await store('list')).toHaveLength(before);
		});
	});
});
