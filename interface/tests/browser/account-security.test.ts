// Sign-up to sign-out, device revocation and passkeys, in Chromium against the real service.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { codeFromOutbox } from '../contract/auth-support';
import { startService, type RunningService } from '../contract/harness';
import {
	allowPageErrors,
	builtInterface,
	failedLoad,
	launchChromium,
	SIGNED_OUT_CHECK,
	type Browser
} from './harness';

const account = { nombre: 'ana maría', email: 'ana.segura@example.com', clave: 'Segura2025x' };

async function signIn(page: Page, origin: string) {
	await page.goto(`${origin}/auth/login`);
	await page.getByLabel('Correo electrónico').fill(account.email);
	await page.locator('#login-password').fill(account.clave);
	await page.getByRole('button', { name: 'Inicia Sesión' }).click();
	await page.waitForURL((url) => !url.pathname.startsWith('/auth/login'));
}

async function openDevices(page: Page, origin: string) {
	await page.goto(`${origin}/home/dispositivos`);
	await page.getByRole('heading', { name: 'Dispositivos Activos' }).waitFor();
}

const toast = (page: Page, text: string) => page.getByText(text).first().waitFor();

// A device list asked for with a session that was just closed.
const REVOKED_LIST = failedLoad(401, '/api/v1/auth/sessions');

describe('account security in Chromium', () => {
	let service: RunningService;
	const browsers: Browser[] = [];
	const newBrowser = async () => {
		const browser = await launchChromium();
		browsers.push(browser);
		return browser;
	};

	beforeAll(async () => {
		service = await startService({ staticDir: builtInterface() });
	});
	afterAll(async () => {
		for (const browser of browsers) await browser.close();
		await service?.stop();
	});
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	it('signs up, verifies with the mailed code, signs in and signs out', async () => {
		allowPageErrors(REVOKED_LIST);
		const page = await (await newBrowser()).context.newPage();
		await page.goto(`${service.url}/auth/register`);
		await page.getByLabel('Tu nombre').pressSequentially(account.nombre);
		await page.getByLabel('Tu email').fill(account.email);
		await page.getByLabel('Número de celular').fill('4141234567');
		await page.getByLabel('Tu contraseña').fill(account.clave);
		await page.getByRole('button', { name: 'Registrarse' }).click();
		await page.waitForURL('**/auth/verify-email?**');

		const code = await codeFromOutbox(service.dataDir, account.email);
		await page.getByLabel('Código de verificación').fill(code);
		await page.getByRole('button', { name: 'Verificar', exact: true }).click();
		await page.waitForURL((url) => !url.pathname.startsWith('/auth/verify-email'));

		await signIn(page, service.url);
		await openDevices(page, service.url);
		await expect
			.poll(() => page.getByTestId('devices-heading').textContent())
			.toContain('Tienes 1 dispositivo conectado');
		const current = page.getByTestId('device-card');
		expect(await current.getByText('Este dispositivo').count()).toBe(1);

		// Closing this browser's own session is its sign-out.
		await current.getByRole('button', { name: 'Cerrar sesión' }).click();
		await page.getByText('Estás cerrando tu sesión en este navegador actual').waitFor();
		await page.getByRole('button', { name: 'Confirmar y Desconectar' }).click();
		await page.waitForURL('**/auth/login');
		await toast(page, 'Sesión actual cerrada correctamente');
		await page.goto(`${service.url}/home/dispositivos`);
		await page.waitForURL('**/auth/login');
	});

	it('one browser disconnects the other, whose next visit lands on the sign-in screen', async () => {
		allowPageErrors(REVOKED_LIST);
		const [first, second] = [await newBrowser(), await newBrowser()];
		const [a, b] = [await first.context.newPage(), await second.context.newPage()];
		await signIn(a, service.url);
		await signIn(b, service.url);

		await openDevices(a, service.url);
		await expect.poll(() => a.getByTestId('device-card').count()).toBe(2);
		expect(await a.getByTestId('devices-heading').textContent()).toContain(
			'Tienes 2 dispositivos conectados'
		);
		const other = a.locator('[data-testid="device-card"]:not([data-current])');
		await other.getByRole('button', { name: 'Desconectar' }).click();
		await a.getByRole('button', { name: 'Confirmar y Desconectar' }).click();
		await toast(a, 'Sesión remota revocada correctamente');
		await expect.poll(() => a.getByTestId('device-card').count()).toBe(1);
		expect(await a.getByRole('button', { name: 'Cerrar las demás sesiones' }).count()).toBe(0);

		await b.goto(`${service.url}/home/dispositivos`);
		await b.waitForURL('**/auth/login');
	});

	it('adds a passkey with the virtual authenticator, signs in with it and deletes it', async () => {
		// Chromium refuses an IP address as the relying party: the page is opened as localhost.
		const origin = service.url.replace('127.0.0.1', 'localhost');
		const { context } = await newBrowser();
		const page = await context.newPage();
		const cdp = await context.newCDPSession(page);
		await cdp.send('WebAuthn.enable');
		await cdp.send('WebAuthn.addVirtualAuthenticator', {
			options: {
				protocol: 'ctap2',
				transport: 'internal',
				hasResidentKey: true,
				hasUserVerification: true,
				isUserVerified: true
			}
		});

		await signIn(page, origin);
		await page.goto(`${origin}/home/passkeys`);
		await page.getByRole('heading', { name: 'Credenciales Biométricas' }).waitFor();
		await page.getByRole('button', { name: 'Nueva Llave de Acceso (0/5)' }).click();
		await toast(page, 'Passkey creada correctamente');
		await expect.poll(() => page.getByTestId('passkey-item').count()).toBe(1);
		await page.getByRole('button', { name: 'Nueva Llave de Acceso (1/5)' }).waitFor();
		expect(await page.getByTestId('passkey-item').textContent()).toContain('Nunca utilizada');
		expect(await page.evaluate(() => localStorage.getItem('has_passkey'))).toBe('true');

		await context.clearCookies();
		await page.goto(`${origin}/auth/login`);
		await page.getByRole('button', { name: 'Acceso Biométrico' }).click();
		await page.waitForURL((url) => !url.pathname.startsWith('/auth/login'));
		await page.goto(`${origin}/home/passkeys`);
		await expect
			.poll(() => page.getByTestId('passkey-item').textContent())
			.toContain('Último uso: Hoy');

		await page.getByRole('button', { name: 'Eliminar llave de acceso' }).click();
		await page.getByText('Esta acción es irreversible').waitFor();
		await page.getByRole('button', { name: 'Sí, Eliminar' }).click();
		await toast(page, 'Credencial eliminada correctamente');
		await expect.poll(() => page.getByTestId('passkey-item').count()).toBe(0);
		expect(await page.evaluate(() => localStorage.getItem('has_passkey'))).toBeNull();
	});
});
