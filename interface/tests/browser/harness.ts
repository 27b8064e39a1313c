// Debian's Chromium driven through playwright-core: no browser is ever downloaded.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type BrowserContext } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { startService, type RunningService } from '../contract/harness';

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

/** A headless Chromium with a fresh profile, removed on close. */
export async function launchChromium(): Promise<Browser> {
	const profile = await mkdtemp(join(tmpdir(), 'negova-chromium-'));
	const context = await chromium.launchPersistentContext(profile, {
		executablePath: CHROMIUM,
		headless: true,
		args: FLAGS
	});
	return {
		context,
		close: async () => {
			await context.close();
			await rm(profile, { recursive: true, force: true });
		}
	};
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
 */
export function servedInterface(): { service: RunningService; browser: Browser } {
	const served = {} as { service: RunningService; browser: Browser };
	beforeAll(async () => {
		served.service = await startService({ staticDir: builtInterface() });
		served.browser = await launchChromium();
	});
	afterAll(async () => {
		await served.browser?.close();
		await served.service?.stop();
	});
	return served;
}
