import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import {
	allowPageErrors,
	builtInterface,
	screenshotFolder,
	servedInterface,
	SIGNED_OUT_CHECK
} from './harness';

describe('the built interface served by the service', () => {
	const served = servedInterface();
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	it('/ventas/nueva loads the single page', async () => {
		const page = await served.browser.context.newPage();
		const response = await page.goto(`${served.service.url}/ventas/nueva`);
		expect(response?.status()).toBe(200);
		await page.getByTestId('app-root').waitFor();
		const folder = await screenshotFolder();
		await page.screenshot({ path: join(folder, 'ventas-nueva.png'), fullPage: true });
		await page.close();
	});

	it('the page shell runs the fetch bridge before any other script', () => {
		const html = readFileSync(join(builtInterface(), 'index.html'), 'utf8');
		const scripts = [...html.matchAll(/<script\b[^>]*>/g)].map((m) => m[0]);
		expect(scripts[0]).toBe('<script src="/negova-bridge.js">');
		expect(html.indexOf('<script src="/negova-bridge.js">')).toBeLessThan(html.indexOf('import('));
	});

	it('inside the desktop host, fetch is wrapped before the application and carries the token', async () => {
		// This stand-in host answers calls but sends no events: the window's size cannot be followed.
		allowPageErrors(/\[windowControls\] No se pudo seguir el tamaño de la ventana/);
		const page = await served.browser.context.newPage();
		await page.addInitScript(() => {
			(window as any).__NEGOVA_HOST__ = { invoke: () => Promise.resolve(null) };
			// A session revoked on another device: this device still holds its token and copies.
			localStorage.setItem('negova_bearer_token', 'tok-revocado');
			localStorage.setItem('negova_auth_snapshot_v1', '{"user":{"_id":"u1","name":"Ana"}}');
			localStorage.setItem('negova_security_status_v1', '{"employee_mode":false}');
			localStorage.setItem('theme', 'light');
			// Whatever fetch the first application module sees is the one it can keep.
			document.addEventListener('readystatechange', () => {
				(window as any).fetchAtParse ??= window.fetch;
			});
		});
		const asked = page.waitForRequest((r) => r.url().endsWith('/api/v1/auth/me'));
		await page.goto(`${served.service.url}/ventas/nueva`);
		await page.getByTestId('app-root').waitFor();
		// The router's own first call went out through the bridge with the token.
		expect((await asked).headers()['authorization']).toBe('Bearer tok-revocado');
		// Nobody is signed in: the point of sale sends the visitor to sign in and come back.
		await page.waitForURL(/\/auth\/login\?next=%2Fventas%2Fnueva$/);
		const state = await page.evaluate(async () => {
			const w = window as any;
			const bridge = w[Symbol.for('negova.fetchBridge')];
			const status = (await fetch(new Request('/api/v1/health'))).status;
			return {
				installed: Boolean(bridge),
				wrappedEarly: w.fetchAtParse === bridge,
				status,
				// The service said nobody: nothing of the person stays on the device.
				kept: [
					'negova_bearer_token',
					'negova_auth_snapshot_v1',
					'negova_security_status_v1',
					'theme'
				].map((key) => localStorage.getItem(key))
			};
		});
		expect(state).toEqual({
			installed: true,
			wrappedEarly: true,
			status: 200,
			kept: [null, null, null, 'light']
		});
		await page.close();
	});
});
