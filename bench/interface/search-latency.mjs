// Search typing latency on the point of sale: Debian's Chromium, 4× CPU throttling, 5,000
// products in stock, a cashier typing product name fragments into the search field.
//
// Usage: node bench/interface/search-latency.mjs [--keys]   (--keys: every keypress's time too)
// Settings: PRODUCTS (5000), QUERIES (24), CPU_RATE (4), KEY_GAP_MS (120), NEGOVA_SERVER_BIN,
// NEGOVA_BUILD_DIR (interface/build), NEGOVA_CHROMIUM (/usr/bin/chromium).
// Prints a Markdown table: p50, p95 and max over every keypress, by two clocks (below).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, stat } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { cpus, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const interfaceDir = join(root, 'interface');
const { chromium } = createRequire(join(interfaceDir, 'package.json'))('playwright-core');

const PRODUCTS = Number(process.env.PRODUCTS ?? 5000);
const QUERIES = Number(process.env.QUERIES ?? 24);
const CPU_RATE = Number(process.env.CPU_RATE ?? 4);
const KEY_GAP_MS = Number(process.env.KEY_GAP_MS ?? 120);
const serverBin = resolve(root, process.env.NEGOVA_SERVER_BIN ?? 'build/server/negova-server');
const staticDir = resolve(process.env.NEGOVA_BUILD_DIR ?? join(interfaceDir, 'build'));
const CHROMIUM = process.env.NEGOVA_CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = [
	'--no-sandbox',
	'--disable-gpu',
	'--disable-background-networking',
	'--disable-component-update',
	'--disable-sync',
	'--no-first-run'
];
const SEARCH = '#nv-search-productos';
const ROW = '[data-testid="sale-product-row"]';
const OWNER = { email: 'caja@bench.test', password: 'Clave-Segura9' };

// What was started, undone newest first at the end; a failing step is reported, not fatal.
const cleanups = [];
async function cleanUp() {
	for (const step of cleanups.reverse()) {
		await step().catch((error) => console.error(`search-latency: cleaning up: ${error.message}`));
	}
}

function freePort() {
	return new Promise((done, fail) => {
		const server = createServer().listen(0, '127.0.0.1', () => {
			const { port } = server.address();
			server.close(() => done(port));
		});
		server.on('error', fail);
	});
}

/** Starts a program; resolves with the match once `pattern` appears in what it prints. */
function startChild(command, args, pattern) {
	const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
	cleanups.push(async () => {
		if (child.exitCode !== null || child.signalCode !== null) return;
		const exited = new Promise((done) => child.once('exit', done));
		child.kill('SIGTERM');
		await exited;
	});
	let printed = '';
	return new Promise((done, fail) => {
		const read = (chunk) => {
			printed += chunk.toString();
			const found = pattern.exec(printed);
			if (found) done(found);
		};
		child.stdout.on('data', read);
		child.stderr.on('data', read);
		child.once('exit', (code) => fail(new Error(`${command} exited (${code}):\n${printed}`)));
	});
}

/** The 6-digit code in the service's outbox message to `email` (named in its headers). */
async function codeFromOutbox(dataDir, email) {
	const folder = join(dataDir, 'outbox');
	const files = (await readdir(folder, { recursive: true })).map((f) => join(folder, f));
	for (const file of files) {
		if (!(await stat(file)).isFile()) continue;
		const text = (await readFile(file, 'latin1')).replace(/=\r?\n/g, '');
		const code = text.includes(email) ? /\b(\d{6})\b/.exec(text) : null;
		if (code) return code[1];
	}
	throw new Error(`no code for ${email} in ${folder}`);
}

async function post(request, url, data) {
	const answer = await request.post(url, { data });
	if (!answer.ok()) throw new Error(`${url}: ${answer.status()} ${await answer.text()}`);
}

/**
 * Runs in the page. The clock starts at the key event's own time stamp (when the browser
 * received the key, so time spent waiting for a busy main thread counts) and stops in a task
 * queued from the first animation frame after the input was handled: that frame's style, layout
 * and paint have run by then. If the list does not show the query's result yet (a screen that
 * waits before filtering), the clock runs on to the frame after the list matches.
 * Separately, the browser's Event Timing entries give each key's interaction duration up to the
 * frame presented on screen (the measure of Interaction to Next Paint, in 8 ms steps, and only
 * when at least 16 ms).
 */
function installProbe({ search, row }) {
	const field = document.querySelector(search);
	const probe = {
		samples: [],
		starts: [],
		stale: 0,
		interactions: new Map(),
		waiting: null
	};
	window.__probe = probe;
	let started = null;

	const shown = (query) => {
		const term = query.trim().toLowerCase();
		const rows = [...document.querySelectorAll(row)];
		if (!term) return rows.length > 0;
		if (!rows.length) return document.body.textContent.includes('No se encontraron productos');
		return rows.every((r) => r.textContent.toLowerCase().includes(term));
	};
	const afterNextFrame = (then) => requestAnimationFrame(() => setTimeout(then, 0));
	const record = (t0, t1) => {
		probe.samples.push(t1 - t0);
		probe.starts.push(t0);
		probe.waiting?.();
	};

	document.addEventListener('keydown', (e) => e.target === field && (started = e.timeStamp), true);
	document.addEventListener(
		'input',
		(e) => {
			if (e.target !== field || started === null) return;
			const t0 = started;
			const query = field.value;
			started = null;
			afterNextFrame(() => {
				const t1 = performance.now();
				if (shown(query)) return record(t0, t1);
				probe.stale++;
				const watch = new MutationObserver(() => {
					if (!shown(query)) return;
					watch.disconnect();
					afterNextFrame(() => record(t0, performance.now()));
				});
				watch.observe(document.body, {
					childList: true,
					subtree: true,
					characterData: true
				});
			});
		},
		true
	);
	new PerformanceObserver((list) => {
		for (const entry of list.getEntries()) {
			if (!entry.interactionId || !entry.name.startsWith('key')) continue;
			const known = probe.interactions.get(entry.interactionId);
			probe.interactions.set(entry.interactionId, {
				start: Math.min(known?.start ?? Infinity, entry.startTime),
				duration: Math.max(known?.duration ?? 0, entry.duration)
			});
		}
	}).observe({ type: 'event', durationThreshold: 16, buffered: false });
}

const percentile = (sorted, p) =>
	sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

async function startService(dataDir) {
	const [, ratesUrl] = await startChild(
		process.execPath,
		[join(root, 'scripts/fake-rates'), '0'],
		/escuchando en (http:\/\/\S+)/
	);
	const port = await freePort();
	const flags = {
		'--listen': `127.0.0.1:${port}`,
		'--data-dir': dataDir,
		'--static-dir': staticDir,
		'--rates-url': ratesUrl,
		'--log-level': 'warn'
	};
	await startChild(serverBin, [...Object.entries(flags).flat(), '--no-demo'], /escuchando en/);
	return { site: `http://127.0.0.1:${port}`, ratesUrl };
}

async function launchChromium({ site, ratesUrl }) {
	const profile = await mkdtemp(join(tmpdir(), 'negova-search-chromium-'));
	cleanups.push(() => rm(profile, { recursive: true, force: true }));
	const context = await chromium.launchPersistentContext(profile, {
		executablePath: CHROMIUM,
		headless: true,
		args: FLAGS,
		viewport: { width: 1280, height: 800 }
	});
	cleanups.push(() => context.close());
	// The build may ask the public rate service directly; its stand-in answers.
	await context.route(
		(url) => url.origin !== site && url.pathname.startsWith('/v1/'),
		async (route) => {
			const { pathname } = new URL(route.request().url());
			await route.fulfill({ response: await route.fetch({ url: ratesUrl + pathname }) });
		}
	);
	return context;
}

/**
 * A new owner, signed in inside the browser's cookie jar; the sign-up makes the organization
 * and its one warehouse, which then gets the products. Returns the queries to type.
 */
async function ownerWithCatalogue(context, site, dataDir) {
	const api = `${site}/api/v1`;
	await post(context.request, `${api}/auth/register`, {
		first_name: 'Caja',
		email: OWNER.email,
		phone: '04141234567',
		password: OWNER.password,
		selected_plan: 'starter',
		billing_cycle: 'monthly'
	});
	const code = await codeFromOutbox(dataDir, OWNER.email);
	await post(context.request, `${api}/auth/verify-email`, { email: OWNER.email, code });
	const seeded = execFileSync('python3', [
		join(here, 'seed_sale.py'),
		join(dataDir, 'negova.db'),
		String(PRODUCTS),
		String(QUERIES)
	]);
	await post(context.request, `${api}/auth/login`, OWNER);
	return JSON.parse(seeded.toString());
}

/** Types every query a key at a time, then clears it; returns the keys and the probe's figures. */
async function typeQueries(page, queries) {
	const nextSample = (count) =>
		page.evaluate(
			(n) =>
				new Promise((done) => {
					const probe = window.__probe;
					if (probe.samples.length >= n) return done();
					probe.waiting = () => probe.samples.length >= n && done();
				}),
			count
		);
	const typed = [];
	const type = async (key) => {
		typed.push(key === 'Backspace' ? '⌫' : key);
		await page.keyboard.press(key);
		await nextSample(typed.length);
		await page.waitForTimeout(KEY_GAP_MS);
	};
	await page.locator(SEARCH).click();
	for (const query of queries) {
		for (const char of query) await type(char);
		// Clearing the field is a keypress too: the whole list comes back.
		await page.keyboard.press('Control+A');
		await type('Backspace');
	}
	// Event Timing's entries of the measured keys only (not Control+A), matched by start time.
	const probe = await page.evaluate(() => {
		const { samples, starts, stale, interactions } = window.__probe;
		const measured = (i) => starts.some((t) => Math.abs(t - i.start) < 0.5);
		return {
			samples,
			stale,
			interactions: [...interactions.values()].filter(measured).map((i) => i.duration)
		};
	});
	return { typed, ...probe };
}

function report({ queries, listed, product, typed, samples, stale, interactions }) {
	const frame = [...samples].sort((a, b) => a - b);
	// Keys under 16 ms leave no Event Timing entry: count them as 16 ms, an upper bound.
	const presented = [
		...interactions,
		...Array(Math.max(0, typed.length - interactions.length)).fill(16)
	].sort((a, b) => a - b);
	const ms = (v) => `${v.toFixed(0)} ms`;
	const line = (name, list) =>
		`| ${name} | ${list.length} | ${ms(percentile(list, 50))} | ${ms(percentile(list, 95))} | ${ms(list.at(-1))} |`;
	console.log(
		[
			`Search typing on /ventas/nueva: ${PRODUCTS} products (${listed}), ${queries.length} queries, ` +
				`${typed.length} keypresses ${KEY_GAP_MS} ms apart after each frame, ` +
				`CPU slowed ${CPU_RATE}× by throttling, ${product}, ${cpus().length} cores.`,
			'',
			'| Clock | Keypresses | p50 | p95 | max |',
			'|---|---|---|---|---|',
			line('key event → next frame with the result (rAF → task)', frame),
			line('Event Timing interaction duration (INP measure)', presented),
			'',
			`Goal: p95 ≤ 100 ms: ${percentile(frame, 95) <= 100 ? 'met' : 'not met'}. ` +
				`Keys whose next frame did not show the result yet: ${stale}. Queries: ${queries.join(', ')}.`
		].join('\n')
	);
	if (process.argv.includes('--keys')) {
		console.log('\nKey → ms: ' + typed.map((k, i) => `${k} ${samples[i].toFixed(0)}`).join(', '));
	}
}

async function main() {
	for (const [path, how] of [
		[serverBin, 'make build-server'],
		[join(staticDir, 'index.html'), 'cd interface && npm run build']
	]) {
		if (!existsSync(path)) throw new Error(`${path} is missing: ${how}`);
	}
	const work = await mkdtemp(join(tmpdir(), 'negova-search-bench-'));
	cleanups.push(() => rm(work, { recursive: true, force: true }));
	const dataDir = join(work, 'data');
	const service = await startService(dataDir);
	const context = await launchChromium(service);
	const queries = await ownerWithCatalogue(context, service.site, dataDir);

	const page = context.pages()[0] ?? (await context.newPage());
	const errors = [];
	page.on('pageerror', (e) => errors.push(e.message));
	await page.goto(`${service.site}/ventas/nueva`);
	await page.locator(ROW).first().waitFor({ timeout: 60_000 });
	await page.locator('[data-testid="catalogue-progress"]').waitFor({ state: 'detached' });
	const listed = await page
		.locator('[data-testid="sale-warehouse"]')
		.evaluate((badge) => badge.textContent.replace(/\s+/g, ' ').trim());

	const cdp = await context.newCDPSession(page);
	const { product } = await cdp.send('Browser.getVersion');
	await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_RATE });
	await page.evaluate(installProbe, { search: SEARCH, row: ROW });
	const typing = await typeQueries(page, queries);
	if (errors.length) throw new Error(`the page reported errors: ${errors.join('; ')}`);
	report({ queries, listed, product, ...typing });
}

try {
	await main();
} finally {
	await cleanUp();
}
