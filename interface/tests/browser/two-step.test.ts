// Two-step verification and employee mode at /home/seguridad, and the lock they put on the
// home frame, in Chromium against the real service.
import { createHmac } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { signedInOwner } from './accounts';
import { allowPageErrors, failedLoad, servedInterface, SIGNED_OUT_CHECK } from './harness';

function base32Bytes(text: string): Buffer {
	const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
	let bits = '';
	for (const c of text.replace(/[\s=]/g, '').toUpperCase()) {
		bits += alphabet.indexOf(c).toString(2).padStart(5, '0');
	}
	const bytes = bits.match(/.{8}/g) ?? [];
	return Buffer.from(bytes.map((b) => parseInt(b, 2)));
}

/** The authenticator's code for the 30-second step `ahead` steps after now. */
function totp(secret: string, ahead = 0): string {
	const counter = Buffer.alloc(8);
	counter.writeBigUInt64BE(BigInt(Math.floor(Date.now() / 30_000) + ahead));
	const mac = createHmac('sha1', base32Bytes(secret)).update(counter).digest();
	const at = (mac[mac.length - 1] ?? 0) & 0x0f;
	return String((mac.readUInt32BE(at) & 0x7fffffff) % 1_000_000).padStart(6, '0');
}

const toast = (page: Page, text: string) => page.getByText(text).first().waitFor();

describe('two-step verification in Chromium', () => {
	const served = servedInterface();

	it('activates 2FA, locks home behind employee mode and unlocks it with a fresh code', async () => {
		const { service, browser } = served;
		await signedInOwner(browser.context, service, {
			nombre: 'Rosa',
			email: 'rosa.2fa@example.com',
			clave: 'DosPasos2025x'
		});
		const page = await browser.context.newPage();
		await page.goto(`${service.url}/home/seguridad`);
		await page.getByRole('button', { name: 'Configurar 2FA' }).click();
		const secret = (await page.getByTestId('totp-secret').textContent()) ?? '';
		await page.getByLabel('Código de 6 dígitos').fill(totp(secret));
		await page.getByRole('button', { name: 'Verificar y Activar' }).click();
		await toast(page, 'Autenticador 2FA activado con éxito');
		await expect.poll(() => page.getByTestId('totp-state').textContent()).toBe('Activada');

		await page.getByLabel('Configuración y Perfil (Home general)').check();
		// The box follows the service's answer, not the click.
		await page.getByLabel('Activar Modo Empleado').click();
		await toast(page, 'Modo Empleado activado.');
		await expect.poll(() => page.getByLabel('Activar Modo Empleado').isChecked()).toBe(true);

		// Weakening it while it is on asks for the code; leaving the prompt changes nothing.
		await page.getByLabel('Configuración y Perfil (Home general)').click();
		const prompt = page.getByRole('dialog', { name: 'Código de Seguridad' });
		await prompt.waitFor();
		await page.keyboard.press('Escape');
		await prompt.waitFor({ state: 'hidden' });
		await expect
			.poll(() => page.getByLabel('Configuración y Perfil (Home general)').isChecked())
			.toBe(true);

		// Home is now behind the challenge; a wrong code keeps it shut, the next step's code opens it.
		await page.goto(`${service.url}/home`);
		const challenge = page.getByRole('dialog', { name: 'Código de Seguridad' });
		await challenge.getByText('Acceso Protegido').waitFor();
		const wrong = totp(secret, 1) === '000000' ? '111111' : '000000';
		allowPageErrors(failedLoad(400, '/api/v1/totp/verify'));
		// The field sends itself once six digits are in.
		await challenge.getByLabel('Código de 6 dígitos').fill(wrong);
		await challenge.getByRole('alert').waitFor();
		const reloaded = page.waitForEvent('load');
		await challenge.getByLabel('Código de 6 dígitos').fill(totp(secret, 1));
		await reloaded;
		await page.getByTestId('app-root').waitFor();
		await page.waitForTimeout(500);
		expect(await challenge.isVisible()).toBe(false);

		// Signing out lands on the sign-in screen, with nothing of the lock over it.
		allowPageErrors(SIGNED_OUT_CHECK);
		await page.getByRole('button', { name: 'Cerrar Sesión' }).click();
		await page.waitForURL(/\/auth\/login$/);
		await page.getByRole('heading', { name: 'Iniciar Sesión' }).waitFor();
		await page.waitForTimeout(500);
		expect(await page.getByRole('dialog').count()).toBe(0);
		await page.getByLabel('Correo electrónico').fill('rosa.2fa@example.com');
		await page.locator('#login-password').fill('DosPasos2025x');
		// Home reads and remembers the status again: let it finish before forgetting it below.
		const homeRead = page.waitForResponse((r) => r.url().endsWith('/api/v1/totp/status'));
		await page.getByRole('button', { name: 'Inicia Sesión' }).click();
		await page.waitForURL((url) => !url.pathname.startsWith('/auth/'));
		await homeRead;

		// With the service out of reach the lock fails closed, not open.
		await page.evaluate(() => localStorage.removeItem('negova_security_status_v1'));
		allowPageErrors(failedLoad('ERR_CONNECTION_REFUSED', '/api/v1/totp/status'));
		await page.route('**/api/v1/totp/status', (route) => route.abort('connectionrefused'));
		await page.goto(`${service.url}/home`);
		await challenge.getByText('Acceso Protegido').waitFor();
		await page.close();
	});
});
