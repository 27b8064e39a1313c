import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { allowPageErrors, servedInterface, SIGNED_OUT_CHECK } from './harness';

/**
 * Stands in for the desktop host's bridge before any page script runs: records every
 * call, answers `is_maximized` from `__maximized` and lets the test fire host events.
 */
function installFakeHost(options: { openFails: boolean }) {
	const w = window as any;
	w.__hostCalls = [];
	w.__maximized = false;
	w.__listeners = {};
	w.__pageEvents = [];
	for (const name of ['negova-force-sync', 'negova-open-shortcuts'])
		window.addEventListener(name, () => w.__pageEvents.push(name));
	w.__fireHost = (event: string, payload: unknown) =>
		(w.__listeners[event] ?? []).forEach((cb: any) => cb({ event, payload }));
	w.__NEGOVA_HOST__ = {
		invoke: (op: string, args?: unknown) => {
			w.__hostCalls.push(args === undefined ? op : `${op} ${JSON.stringify(args)}`);
			if (op === 'is_maximized') return Promise.resolve(w.__maximized);
			if (op === 'open_external_url' && options.openFails)
				return Promise.reject(new Error('No se pudo abrir el navegador'));
			return Promise.resolve(null);
		},
		listen: (event: string, callback: unknown) => {
			(w.__listeners[event] ??= []).push(callback);
			return Promise.resolve(() => Promise.resolve(null));
		}
	};
}

const HELP = 'https://negova.app/ayuda';
const MENU_ITEMS = [
	'Acerca de Negova App',
	'Manual de Usuario',
	'Sincronizar datos ahora',
	'Atajos de Teclado',
	'Cambiar Tema (Claro / Oscuro)',
	'Recargar Aplicación',
	'Salir de Negova App'
];

describe('the title bar inside the desktop host', () => {
	const served = servedInterface();
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	async function openInHost(options = { openFails: false }): Promise<Page> {
		const page = await served.browser.context.newPage();
		await page.addInitScript(installFakeHost, options);
		await page.goto(`${served.service.url}/auth/login`);
		await page.getByTestId('window-controls').waitFor();
		return page;
	}

	/** Host calls made after the bar settled (the start-up query and subscription left out). */
	async function callsSince(page: Page, mark: number): Promise<string[]> {
		return (await page.evaluate(() => (window as any).__hostCalls as string[])).slice(mark);
	}
	const callCount = (page: Page) =>
		page.evaluate(() => (window as any).__hostCalls.length as number);

	const menuButton = (page: Page) =>
		page.getByRole('button', { name: 'Menú de opciones de la aplicación' });

	it('the window buttons, in order, call their operations', async () => {
		const page = await openInHost();
		const labels = await page
			.getByTestId('window-controls')
			.getByRole('button')
			.evaluateAll((buttons) =>
				buttons.map((b) => [b.getAttribute('aria-label'), b.getAttribute('title')])
			);
		expect(labels).toEqual([
			['Minimizar', 'Minimizar'],
			['Maximizar', 'Maximizar'],
			['Cerrar', 'Cerrar']
		]);
		expect(await menuButton(page).getAttribute('title')).toBe('Menú de opciones');
		const mark = await callCount(page);
		for (const name of ['Minimizar', 'Maximizar', 'Cerrar'])
			await page.getByTestId('window-controls').getByRole('button', { name }).click();
		expect(await callsSince(page, mark)).toEqual(['minimize', 'toggle_maximize', 'close']);
		await page.close();
	});

	it('the maximize glyph follows the resize event, the label stays', async () => {
		const page = await openInHost();
		const maximize = page.getByTestId('window-controls').getByRole('button', { name: 'Maximizar' });
		expect(await maximize.getAttribute('data-glyph')).toBe('maximize');
		for (const [maximized, glyph] of [
			[true, 'restore'],
			[false, 'maximize']
		] as const) {
			await page.evaluate((m) => {
				const w = window as any;
				w.__maximized = m;
				w.__fireHost('resize', { width: 1280, height: 800, maximized: m, minimized: false });
			}, maximized);
			await expect.poll(() => maximize.getAttribute('data-glyph')).toBe(glyph);
			expect(await maximize.getAttribute('aria-label')).toBe('Maximizar');
		}
		await page.close();
	});

	it('pressing the bar drags, a double click maximizes, controls keep their own behaviour', async () => {
		const page = await openInHost();
		const bar = (await page.getByTestId('navbar').boundingBox())!;
		const middle = { x: bar.x + bar.width / 2, y: bar.y + bar.height / 2 };
		const logo = page.getByTestId('navbar').getByRole('link', { name: 'Negova' });
		// Only what the press does to the window counts here: the logo's link stays on this page.
		await page.evaluate(() =>
			document.addEventListener(
				'click',
				(event) => {
					if ((event.target as Element).closest('a')) event.preventDefault();
				},
				true
			)
		);
		const name = page.getByTestId('navbar').getByText('Negova', { exact: true });
		const subtitle = page.getByTestId('navbar-subtitle');
		const cases: { press: () => Promise<void>; calls: string[] }[] = [
			{ press: () => page.mouse.click(middle.x, middle.y), calls: ['start_dragging'] },
			{
				press: () => page.mouse.dblclick(middle.x, middle.y),
				calls: ['start_dragging', 'toggle_maximize']
			},
			{ press: () => page.mouse.click(middle.x, middle.y, { button: 'right' }), calls: [] },
			// The product name and subtitle belong to the bar; only the logo is a link.
			{ press: () => name.click(), calls: ['start_dragging'] },
			{ press: () => name.dblclick(), calls: ['start_dragging', 'toggle_maximize'] },
			{ press: () => subtitle.dblclick(), calls: ['start_dragging', 'toggle_maximize'] },
			{ press: () => logo.dblclick(), calls: [] },
			{ press: () => logo.click(), calls: [] },
			{
				press: () => page.getByRole('button', { name: 'Minimizar' }).click(),
				calls: ['minimize']
			}
		];
		for (const { press, calls } of cases) {
			const mark = await callCount(page);
			await press();
			expect(await callsSince(page, mark)).toEqual(calls);
		}
		await page.close();
	});

	it('the application menu lists its items in order and closes on Escape and outside click', async () => {
		const page = await openInHost();
		const items = page.getByRole('menuitem');
		for (const close of [() => page.keyboard.press('Escape'), () => page.mouse.click(600, 500)]) {
			await menuButton(page).click();
			await expect.poll(() => items.allTextContents()).toEqual(MENU_ITEMS);
			// Signed out: no sign-out item, the divider sits before the exit.
			expect(await page.getByRole('separator').count()).toBe(1);
			await close();
			await expect.poll(() => items.count()).toBe(0);
		}
		await page.close();
	});

	it('menu items send their events, toggle the theme and hide the window', async () => {
		const page = await openInHost();
		const choose = async (name: string) => {
			await menuButton(page).click();
			await page.getByRole('menuitem', { name }).click();
			await expect.poll(() => page.getByRole('menuitem').count()).toBe(0);
		};
		await choose('Sincronizar datos ahora');
		await expect
			.poll(() => page.getByTestId('toast-info').first().textContent())
			.toContain('Iniciando sincronización de datos para modo sin conexión...');
		await choose('Atajos de Teclado');
		expect(await page.evaluate(() => (window as any).__pageEvents)).toEqual([
			'negova-force-sync',
			'negova-open-shortcuts'
		]);

		const theme = () =>
			page.evaluate(() => [
				document.documentElement.classList.contains('dark'),
				localStorage.getItem('theme')
			]);
		expect(await theme()).toEqual([true, null]);
		await choose('Cambiar Tema (Claro / Oscuro)');
		expect(await theme()).toEqual([false, 'light']);
		await page.reload();
		await page.getByTestId('window-controls').waitFor();
		expect(await theme()).toEqual([false, 'light']);

		const mark = await callCount(page);
		await choose('Salir de Negova App');
		expect(await callsSince(page, mark)).toEqual(['close']);
		await page.close();
	});

	it('the help action asks the host, and opens a window itself when the host refuses', async () => {
		const page = await openInHost();
		const mark = await callCount(page);
		await menuButton(page).click();
		await page.getByRole('menuitem', { name: 'Manual de Usuario' }).click();
		await expect
			.poll(() => callsSince(page, mark))
			.toEqual([`open_external_url ${JSON.stringify({ url: HELP })}`]);
		await page.close();

		allowPageErrors(/Error abriendo manual en navegador: /);
		const refused = await openInHost({ openFails: true });
		const errors: string[] = [];
		refused.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
		const popup = refused.context().waitForEvent('request', (r) => r.url() === HELP);
		await menuButton(refused).click();
		await refused.getByRole('menuitem', { name: 'Manual de Usuario' }).click();
		expect((await popup).url()).toBe(HELP);
		expect(errors.some((e) => e.startsWith('Error abriendo manual en navegador:'))).toBe(true);
		await refused.close();
	});

	it('the about dialog shows its texts, follows the network and closes', async () => {
		const page = await openInHost();
		await menuButton(page).click();
		await page.getByRole('menuitem', { name: 'Acerca de Negova App' }).click();
		const dialog = page.getByRole('dialog');
		await expect.poll(() => dialog.getByRole('heading').textContent()).toBe('Negova App');
		const text = async () => (await dialog.innerText()).replace(/\s+/g, ' ');
		for (const expected of [
			'Tu negocio en tus manos',
			'Versión instalada: v1.183.0',
			'Estado de red: En línea (Sincronizado)',
			'Capacidad offline: Hasta 2.500 productos y clientes',
			'Historial de Cambios',
			'Ir a Ayuda',
			'Cerrar'
		])
			expect(await text()).toContain(expected);

		await page.context().setOffline(true);
		await expect.poll(text).toContain('Estado de red: Modo sin conexión');
		await page.context().setOffline(false);
		await expect.poll(text).toContain('En línea (Sincronizado)');

		await dialog.getByText('Capacidad offline:').click();
		expect(await dialog.count()).toBe(1);
		await page.keyboard.press('Escape');
		await expect.poll(() => dialog.count()).toBe(0);

		await menuButton(page).click();
		await page.getByRole('menuitem', { name: 'Acerca de Negova App' }).click();
		await dialog.getByRole('button', { name: 'Historial de Cambios' }).click();
		await expect
			.poll(() => dialog.getByRole('heading').allTextContents())
			.toEqual(['Historial de Cambios']);
		await page.close();
	});

	it('outside the host none of the window parts exist', async () => {
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/`);
		await page.getByTestId('navbar').waitFor();
		const present = await page.evaluate(() => ({
			controls: document.querySelectorAll('[data-testid="window-controls"]').length,
			menu: document.querySelectorAll('[aria-label="Menú de opciones de la aplicación"]').length,
			drag: document.querySelectorAll('[data-drag-region]').length,
			labels: [...document.querySelectorAll('button')].filter((b) =>
				['Minimizar', 'Maximizar', 'Cerrar'].includes(b.getAttribute('aria-label') ?? '')
			).length
		}));
		expect(present).toEqual({ controls: 0, menu: 0, drag: 0, labels: 0 });
		await page.close();
	});
});
