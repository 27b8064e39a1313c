import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { builtInterface, screenshotFolder, servedInterface } from './harness';

describe('the built interface served by the service', () => {
	const served = servedInterface();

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
		const page = await served.browser.context.newPage();
		await page.addInitScript(() => {
			(window as any).__NEGOVA_HOST__ = { invoke: () => Promise.resolve(null) };
			localStorage.setItem('negova_bearer_token', 'tok-prueba');
			// Whatever fetch the first application module sees is the one it can keep.
			document.addEventListener('readystatechange', () => {
				(window as any).fetchAtParse ??= window.fetch;
			});
		});
		const sent = page.waitForRequest((r) => r.url().endsWith('/api/v1/health'));
		await page.goto(`${served.service.url}/ventas/nueva`);
		await page.getByTestId('app-root').waitFor();
		const state = await page.evaluate(async () => {
			const w = window as any;
			const bridge = w[Symbol.for('negova.fetchBridge')];
			const status = (await fetch('/api/v1/health')).status;
			return { installed: Boolean(bridge), wrappedEarly: w.fetchAtParse === bridge, status };
		});
		expect(state).toEqual({ installed: true, wrappedEarly: true, status: 200 });
		expect((await sent).headers()['authorization']).toBe('Bearer tok-prueba');
		await page.close();
	});
});
