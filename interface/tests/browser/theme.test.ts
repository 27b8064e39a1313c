// The start-up page: theme before the first paint, the splash, the brand marks.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { allowPageErrors, failedLoad, servedInterface, SIGNED_OUT_CHECK } from './harness';

/** What the page shell alone (no application module) made of the root. */
const shellState = (page: Page) =>
	page.evaluate(() => ({
		dark: document.documentElement.classList.contains('dark'),
		finance: document.documentElement.classList.contains('is-finance'),
		splash: document.getElementById('negova-splash') !== null,
		brand: document.documentElement.dataset.brand,
		lang: document.documentElement.lang,
		color: document.querySelector<HTMLMetaElement>('meta[name="theme-color"]')?.content
	}));

/** The application's files are refused, so only the page shell runs. */
async function withoutApplication(page: Page): Promise<void> {
	allowPageErrors(
		failedLoad('ERR_FAILED', '/_app/'),
		/Failed to fetch dynamically imported module/
	);
	await page.route('**/_app/**', (route) => route.abort());
}

describe('the start-up page in Chromium', () => {
	const served = servedInterface();
	beforeEach(() => allowPageErrors(SIGNED_OUT_CHECK));

	/** Opens `path` with `theme` stored; with `shellOnly` the application's modules never load. */
	async function open(path: string, theme: string | null, shellOnly: boolean): Promise<Page> {
		const page = await served.browser.context.newPage();
		await page.goto(`${served.service.url}/offline-prueba`);
		await page.evaluate((t) => {
			localStorage.clear();
			if (t !== null) localStorage.setItem('theme', t);
		}, theme);
		if (shellOnly) await withoutApplication(page);
		await page.goto(`${served.service.url}${path}`);
		return page;
	}

	it.each([
		['light', false],
		['dark', true],
		[null, true],
		['Light', true]
	])('stored theme %o paints dark=%s before any application script', async (theme, dark) => {
		const page = await open('/auth/login', theme, true);
		expect(await shellState(page)).toEqual({
			dark,
			finance: false,
			splash: true,
			brand: 'negova',
			lang: 'es',
			color: '#1ec6b6'
		});
		await page.close();
	});

	it('the splash leaves by itself after 3.5 s, and at once on the finance pages', async () => {
		const page = await served.browser.context.newPage();
		await withoutApplication(page);
		// When, after the page began, the splash started fading and when it left.
		await page.addInitScript(() => {
			const times: Record<string, number> = ((window as any).__splash = {});
			new MutationObserver(() => {
				const splash = document.getElementById('negova-splash');
				if (splash?.classList.contains('fade-out')) times.fade ??= performance.now();
				if (times.shown && !splash) times.gone ??= performance.now();
				if (splash) times.shown ??= performance.now();
			}).observe(document, { childList: true, subtree: true, attributes: true });
		});
		await page.goto(`${served.service.url}/auth/login`);
		const times = () => page.evaluate(() => (window as any).__splash as Record<string, number>);
		await expect.poll(async () => (await times()).gone, { timeout: 8_000 }).toBeDefined();
		const { fade, gone } = await times();
		expect(fade).toBeGreaterThanOrEqual(3_500);
		expect(gone! - fade!).toBeGreaterThanOrEqual(390);
		await page.close();

		const finance = await open('/finance/metas', null, true);
		expect(await shellState(finance)).toMatchObject({ finance: true, splash: false });
		await finance.close();
	});

	it('the application hides the splash soon after it starts', async () => {
		const page = await open('/auth/login', null, false);
		await page.getByTestId('navbar').waitFor();
		await expect.poll(() => shellState(page).then((s) => s.splash), { timeout: 2_500 }).toBe(false);
		await page.close();
	});

	it('a theme chosen in the top bar survives a reload with no dark flash', async () => {
		const page = await open('/auth/login', null, false);
		await page.getByRole('button', { name: 'Cambiar tema' }).click();
		expect(await page.evaluate(() => localStorage.getItem('theme'))).toBe('light');
		// Every change of the root's class from the very start of the next load.
		await page.addInitScript(() => {
			const seen: boolean[] = ((window as any).__darkSeen = []);
			new MutationObserver(() =>
				seen.push(document.documentElement.classList.contains('dark'))
			).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
		});
		await page.reload();
		await page.getByTestId('navbar').waitFor();
		const seen = await page.evaluate(() => (window as any).__darkSeen as boolean[]);
		expect(seen.includes(true)).toBe(false);
		expect((await shellState(page)).dark).toBe(false);
		await page.close();
	});
});
