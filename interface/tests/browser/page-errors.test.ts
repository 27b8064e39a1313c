// The shared guard that fails every browser test on errors its pages report.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	allowPageErrors,
	failedLoad,
	launchChromium,
	takeUnexpectedPageErrors,
	type Browser
} from './harness';

describe('the page error guard', () => {
	let browser: Browser;
	beforeAll(async () => {
		browser = await launchChromium();
	});
	afterAll(() => browser?.close());

	/** Runs `script` in a new page and waits until the page has reported it. */
	async function provoke(script: string, event: 'pageerror' | 'console'): Promise<Page> {
		const page = await browser.context.newPage();
		const seen =
			event === 'console' ? page.waitForEvent('console') : page.waitForEvent('pageerror');
		await page.evaluate(script);
		await seen;
		return page;
	}

	it.for([
		{
			name: 'an uncaught exception',
			script: "setTimeout(() => { throw new Error('fallo uno'); })",
			event: 'pageerror',
			line: 'page error on about:blank: fallo uno'
		},
		{
			name: 'an unhandled rejection',
			script: "Promise.reject(new Error('fallo dos')); 0",
			event: 'pageerror',
			line: 'page error on about:blank: fallo dos'
		},
		{
			name: 'a console.error',
			script: "console.error('[prueba] fallo tres')",
			event: 'console',
			line: 'console.error on about:blank: [prueba] fallo tres'
		}
	] as const)('$name is reported with the page it happened on', async (c) => {
		const page = await provoke(c.script, c.event);
		expect(takeUnexpectedPageErrors()).toEqual([c.line]);
		await page.close();
	});

	it('an allowance covers only what it matches', async () => {
		allowPageErrors(/\[prueba\] permitido/);
		const page = await provoke("console.error('[prueba] permitido')", 'console');
		await page.evaluate(() => console.warn('[prueba] un aviso no es un error'));
		const seen = page.waitForEvent('console');
		await page.evaluate(() => console.error('[prueba] otro'));
		await seen;
		expect(takeUnexpectedPageErrors()).toEqual(['console.error on about:blank: [prueba] otro']);
		await page.close();
	});

	it.for([
		{
			name: 'the right status and a folder cover both',
			allowed: [failedLoad(401, '/api/uno'), failedLoad('ERR_FAILED', '/lib/')],
			left: 0
		},
		{
			name: 'another status, or a path that is not the whole one, covers neither',
			allowed: [failedLoad(403, '/api/uno'), failedLoad('ERR_FAILED', '/lib/dos')],
			left: 2
		},
		{
			name: 'a status and a network error are not interchangeable',
			allowed: [failedLoad('ERR_FAILED', '/api/uno'), failedLoad(401, '/lib/')],
			left: 2
		}
	])('failed loads: $name', async ({ allowed, left }) => {
		const page = await browser.context.newPage();
		await page.route('http://prueba.test/**', (route) => {
			const { pathname } = new URL(route.request().url());
			if (pathname === '/api/uno') return route.fulfill({ status: 401, body: '{}' });
			if (pathname !== '/') return route.abort('failed');
			const body = '<script>fetch("/api/uno"); fetch("/lib/dos.js").catch(() => 0)</script>';
			return route.fulfill({ contentType: 'text/html', body });
		});
		let logged = 0;
		page.on('console', (message) => void (message.type() === 'error' && logged++));
		await page.goto('http://prueba.test/');
		await expect.poll(() => logged).toBe(2);
		allowPageErrors(...allowed);
		expect(takeUnexpectedPageErrors()).toHaveLength(left);
		await page.close();
	});
});
