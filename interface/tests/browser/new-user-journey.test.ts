// A new person's first visit at a desktop and a phone width, light and dark: sign-up with the
// mailed code, sign-in, every screen there is, sign-out; each screen checked as a person sees it.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { codeFromOutbox } from '../contract/auth-support';
import { serverBinary, startFakeRates, type FakeRates } from '../contract/harness';
import {
	allowPageErrors,
	launchChromium,
	routePublicRates,
	servedInterface,
	SIGNED_OUT_CHECK
} from './harness';
import { inspectScreen } from './screen-checks';

interface Screen {
	path: string;
	signedIn: boolean;
	/** What shows once the screen is there; by default its first heading. */
	ready?: string;
	/** Where the path sends the person on to, when it does. */
	landsOn?: string;
	/** A panel the screen opens over itself with a button, checked too where the button shows. */
	opens?: { button: string; panel: string };
}

const CALCULATOR = { button: 'Calculadora', panel: 'section[aria-label="Calculadora"]' };

/** Every screen there is: a new one joins by adding its path. */
const SCREENS: Screen[] = [
	{ path: '/', signedIn: false, landsOn: '/auth/login' },
	{ path: '/auth/login', signedIn: false },
	{ path: '/auth/register', signedIn: false },
	{ path: '/auth/verify-email?email=nadie%40example.com', signedIn: false },
	{ path: '/auth/forgot-password', signedIn: false },
	{ path: '/auth/reset-password-verify?email=nadie%40example.com', signedIn: false },
	{ path: '/auth/reset-password?email=nadie%40example.com', signedIn: false },
	{ path: '/auth/bienvenidx?name=Ana', signedIn: false, ready: 'text=¡Bienvenidx, Ana!' },
	{ path: '/auth/partner', signedIn: false, ready: '[role="alert"]' },
	{ path: '/offline', signedIn: false },
	{ path: '/', signedIn: true, landsOn: '/home' },
	{ path: '/home', signedIn: true, opens: CALCULATOR },
	{ path: '/home/organization', signedIn: true },
	{ path: '/home/dispositivos', signedIn: true, ready: '[data-testid="device-card"]' },
	{ path: '/home/passkeys', signedIn: true },
	{ path: '/home/seguridad', signedIn: true },
	{ path: '/home/cambiar-contrasena', signedIn: true },
	{ path: '/home/eliminar-cuenta', signedIn: true },
	{
		path: '/ventas/tasa-dolar',
		signedIn: true,
		ready: '[data-testid="tasas"]',
		opens: CALCULATOR
	},
	{ path: '/ventas/configuracion', signedIn: true, ready: '#ajustes-buscar' },
	{ path: '/ventas/nueva', signedIn: true, ready: '#nv-search-productos' },
	{ path: '/inventario', signedIn: true },
	{ path: '/inventario/configurar-columnas', signedIn: true },
	{ path: '/inventario/nuevo', signedIn: true, ready: '#producto-nombre' },
	{ path: '/inventario/tasa-dolar', signedIn: true, ready: '[data-testid="tasas"]' },
	{ path: '/almacenes', signedIn: true },
	{ path: '/almacenes/nuevo', signedIn: true },
	{
		path: '/food/tasa-dolar',
		signedIn: true,
		ready: '[data-testid="tasas"]',
		opens: CALCULATOR
	},
	{ path: '/pagina-que-no-existe', signedIn: true, ready: 'text=Página no encontrada' }
];

const VIEWPORTS = [
	{ width: 1280, height: 800 },
	{ width: 390, height: 844 }
];
const CASES = VIEWPORTS.flatMap((viewport) =>
	(['light', 'dark'] as const).map((theme) => ({ viewport, theme }))
);

interface Account {
	email: string;
	clave: string;
}

/** Goes to `path` inside the application, the way a link there does. */
async function follow(page: Page, path: string): Promise<void> {
	await page.evaluate((href) => {
		const link = Object.assign(document.createElement('a'), { href });
		document.body.append(link);
		link.click();
		link.remove();
	}, path);
}

/** Sign-up on its screen, then the e-mail check with the code from the outbox. */
async function signUp(page: Page, outbox: string, account: Account): Promise<void> {
	await follow(page, '/auth/register');
	await page.getByLabel('Tu nombre').pressSequentially('Nueva Persona');
	await page.getByLabel('Tu email').fill(account.email);
	await page.getByLabel('Número de celular').fill('4141234567');
	await page.getByLabel('Tu contraseña').fill(account.clave);
	await page.getByRole('button', { name: 'Registrarse' }).click();
	await page.waitForURL('**/auth/verify-email?**');
	await page.getByLabel('Código de verificación').fill(await codeFromOutbox(outbox, account.email));
	await page.getByRole('button', { name: 'Verificar', exact: true }).click();
	await page.waitForURL('**/auth/login');
}

/** Sign-in on its screen; a first one passes the welcome screen, which leaves after 8.8 s. */
async function signIn(page: Page, account: Account): Promise<void> {
	await page.getByLabel('Correo electrónico').fill(account.email);
	await page.locator('#login-password').fill(account.clave);
	await page.clock.install();
	await page.getByRole('button', { name: 'Inicia Sesión' }).click();
	await page.waitForURL((url) => url.pathname !== '/auth/login');
	if (new URL(page.url()).pathname === '/auth/bienvenidx') await page.clock.runFor(9_000);
	await page.waitForURL('**/home');
	await page.locator('h1').waitFor();
}

/** "Cerrar Sesión" from the top bar, or from its menu where the bar is too narrow for it. */
async function signOut(page: Page, checkMenu: (menu: string) => Promise<void>): Promise<void> {
	// The bar shows its menu button until it has measured itself: a click that finds the button
	// gone tries again on whichever of the two is there then.
	const inBar = page.getByTestId('navbar').getByRole('button', { name: 'Cerrar Sesión' });
	const more = page.getByRole('button', { name: 'Más opciones' });
	await inBar.or(more).filter({ visible: true }).first().click();
	const menu = page.getByTestId('navbar-actions-menu');
	const signIn = page.getByRole('heading', { name: 'Iniciar Sesión' });
	await menu.or(signIn).first().waitFor();
	if (!(await menu.isVisible())) return;
	await checkMenu('[data-testid="navbar-actions-menu"]');
	await menu.getByRole('button', { name: 'Cerrar Sesión' }).click();
}

const firstLine = (error: unknown) => String(error).split('\n')[0];

describe('a new user’s first visit in Chromium', { timeout: 90_000 }, () => {
	const served = servedInterface();
	let publicRates: FakeRates;

	beforeAll(async () => {
		publicRates = await startFakeRates();
		// The day's rates, as an operator sets them, so the rate screens show figures.
		const rates = ['--oficial', '36.5', '--paralelo', '40.25', '--euro', '39.8'];
		const store = ['--data-dir', served.service.dataDir];
		await promisify(execFile)(serverBinary(), ['set-rate', ...store, ...rates]);
	});
	afterAll(() => publicRates?.stop());

	it.for(CASES)(
		'$viewport.width×$viewport.height, $theme: sign-up, every screen, sign-out',
		async ({ viewport, theme }) => {
			allowPageErrors(SIGNED_OUT_CHECK);
			const where = `${viewport.width}×${viewport.height} ${theme}`;
			const account = {
				email: `nuevo.${viewport.width}.${theme}@example.com`,
				clave: 'Primera-Visita9'
			};
			const problems: string[] = [];
			const browser = await launchChromium({ viewport });
			await routePublicRates(browser.context, served.service, publicRates);
			await browser.context.addInitScript((t) => {
				if (location.protocol === 'http:') localStorage.setItem('theme', t);
			}, theme);
			const page = await browser.context.newPage();

			const check = async (name: string, panel?: string) => {
				for (const problem of await inspectScreen(page, panel))
					problems.push(`${name} [${where}]: ${problem}`);
			};

			/**
			 * Opens the table's screens, the first by its address, the others through a link, and
			 * checks each; one that does not show is a problem too.
			 */
			const visitAll = async (signedIn: boolean) => {
				for (const [i, screen] of SCREENS.filter((s) => s.signedIn === signedIn).entries()) {
					try {
						if (i === 0) await page.goto(served.service.url + screen.path);
						else await follow(page, screen.path);
						const lands = screen.landsOn ?? screen.path.split('?')[0];
						await page.waitForURL((url) => url.pathname === lands, { timeout: 10_000 });
						await page
							.locator(screen.ready ?? 'h1')
							.first()
							.waitFor({ timeout: 10_000 });
						await check(screen.path);
						const { opens } = screen;
						const opener = opens && page.getByRole('button', { name: opens.button, exact: true });
						if (!opens || !opener || !(await opener.isVisible())) continue;
						await opener.click();
						await page.locator(opens.panel).waitFor();
						await check(`${screen.path} with "${opens.button}" open`, opens.panel);
					} catch (error) {
						problems.push(
							`${screen.path} [${where}]: did not show (${firstLine(error)}) at ${page.url()}`
						);
					}
				}
			};

			try {
				await visitAll(false);
				await signUp(page, served.service.dataDir, account);
				await signIn(page, account);
				await check('/home after sign-in');
				await visitAll(true);
				await follow(page, '/home');
				await page.locator('h1').waitFor();
				await signOut(page, (menu) => check('the top bar’s actions menu', menu));
				await page.getByRole('heading', { name: 'Iniciar Sesión' }).waitFor();
				await check('/auth/login after sign-out');
			} catch (error) {
				problems.push(`the journey stopped [${where}]: ${firstLine(error)} at ${page.url()}`);
			} finally {
				await browser.close();
			}
			expect(problems).toEqual([]);
		}
	);
});
