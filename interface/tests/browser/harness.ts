// Debian's Chromium driven through playwright-core: no browser is ever downloaded.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';
import {
	startFakeRates,
	startService,
	type FakeRates,
	type RunningService
} from '../contract/harness';

export const CHROMIUM = process.env.NEGOVA_CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = [
	'--no-sandbox',
	'--disable-gpu',
	'--disable-background-networking',
	'--disable-component-update',
	'--disable-sync',
	'--no-first-run'
];

export interface Browser {
	context: BrowserContext;
	close(): Promise<void>;
}

// What the pages said went wrong, and what the running test declared it provokes.
let reported: string[] = [];
let allowances: (string | RegExp)[] = [];

function watchForErrors(page: Page): void {
	// Uncaught exceptions and unhandled rejections alike arrive as page errors.
	page.on('pageerror', (error) => reported.push(`page error on ${page.url()}: ${error.message}`));
	page.on('console', (message) => {
		if (message.type() !== 'error') return;
		const source = message.location().url;
		reported.push(
			`console.error on ${page.url()}: ${message.text()}${source ? ` (${source})` : ''}`
		);
	});
}

/**
 * Lets the running test pass although its pages report errors matching one of `patterns`
 * (matched against "console.error on <page>: <text> (<source>)" or "page error on <page>:
 * <message>"): only for what the test provokes on purpose. Cleared after each test.
 */
export function allowPageErrors(...patterns: (string | RegExp)[]): void {
	allowances.push(...patterns);
}

const literal = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * What Chromium logs when loading `path` (on any host; a path ending in "/" stands for all
 * below it) fails with `failure`: an HTTP status, or a network error such as "ERR_FAILED".
 */
export function failedLoad(failure: number | string, path: string): RegExp {
	const how =
		typeof failure === 'number'
			? `the server responded with a status of ${failure} `
			: `net::${failure} `;
	const where = path.endsWith('/') ? `${literal(path)}[^)]*` : literal(path);
	return new RegExp(`Failed to load resource: ${literal(how)}.*\\(https?://[^/]+${where}\\)$`);
}

/** A signed-out visitor's session check, which the service answers 401. */
export const SIGNED_OUT_CHECK = failedLoad(401, '/api/v1/auth/me');

/**
 * No print agent runs beside the tests: after a sale the page asks for one on its loopback port,
 * as it does on any computer without it.
 */
const NO_PRINT_AGENT =
	/Failed to load resource: net::ERR_CONNECTION_REFUSED \(http:\/\/127\.0\.0\.1:3001\//;

/** The errors reported since the last call that no allowance covers; forgets all of them. */
export function takeUnexpectedPageErrors(): string[] {
	const unexpected = reported.filter(
		(line) =>
			!NO_PRINT_AGENT.test(line) &&
			!allowances.some((p) => (typeof p === 'string' ? line.includes(p) : p.test(line)))
	);
	reported = [];
	return unexpected;
}

/** Run after every browser test (setup.ts): the pages reported nothing it did not allow. */
export function expectNoUnexpectedPageErrors(): void {
	const unexpected = takeUnexpectedPageErrors();
	allowances = [];
	expect(unexpected, 'the pages reported errors the test did not expect').toEqual([]);
}

/**
 * A headless Chromium with a fresh profile, removed on close. Every page it opens is watched
 * for errors.
 */
export async function launchChromium(
	options: { viewport?: { width: number; height: number }; bypassCSP?: boolean } = {}
): Promise<Browser> {
	const profile = await mkdtemp(join(tmpdir(), 'negova-chromium-'));
	const context = await chromium.launchPersistentContext(profile, {
		executablePath: CHROMIUM,
		headless: true,
		args: FLAGS,
		...options
	});
	context.pages().forEach(watchForErrors);
	context.on('page', watchForErrors);
	return {
		context,
		close: async () => {
			await context.close();
			await rm(profile, { recursive: true, force: true });
		}
	};
}

/**
 * Sends what the pages ask of the public exchange-rate service (an address fixed in the build)
 * to `rates`, its stand-in on loopback.
 */
export async function routePublicRates(
	context: BrowserContext,
	service: RunningService,
	rates: FakeRates
): Promise<void> {
	const ours = new URL(service.url).origin;
	await context.route(
		(url) => url.origin !== ours && url.pathname.startsWith('/v1/'),
		async (route) => {
			const { pathname } = new URL(route.request().url());
			await route.fulfill({ response: await route.fetch({ url: rates.url + pathname }) });
		}
	);
}

/** The built interface that the service serves. */
export function builtInterface(): string {
	return resolve(process.env.NEGOVA_BUILD_DIR ?? 'build');
}

export async function screenshotFolder(): Promise<string> {
	return mkdtemp(join(tmpdir(), 'negova-capturas-'));
}

/**
 * The real service serving the built interface and a Chromium, started once for the
 * calling test file and stopped after it. Read the members inside tests, not at load time.
 * With `oficial`, the service takes its rates from a stand-in of the public rate service
 * that answers that official rate. `bypassCSP` lets a test add its own inline scripts to
 * the pages, which their Content-Security-Policy refuses otherwise.
 */
export function servedInterface(options: { oficial?: string; bypassCSP?: boolean } = {}): {
	service: RunningService;
	browser: Browser;
} {
	const served = {} as { service: RunningService; browser: Browser };
	let rates: FakeRates | undefined;
	beforeAll(async () => {
		if (options.oficial !== undefined) rates = await startFakeRates(options.oficial);
		served.service = await startService({ staticDir: builtInterface(), ratesUrl: rates?.url });
		served.browser = await launchChromium({ bypassCSP: options.bypassCSP });
	});
	afterAll(async () => {
		await served.browser?.close();
		await served.service?.stop();
		rates?.stop();
	});
	return served;
}
