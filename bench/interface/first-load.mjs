// First-load size: the JavaScript and CSS a browser downloads to show a route of the built
// interface on a cold visit, Brotli-compressed as the service sends it.
//
// Usage: node bench/interface/first-load.mjs [--files] [--limit KIB] [ROUTE ...]
//   ROUTE: a path such as /auth/login (default: /auth/login /ventas/nueva)
//   --files: also list every file counted, largest first
// Reads interface/build (what the service serves) and, from the same `vite build`,
// interface/.svelte-kit (the route table and Vite's manifest of static imports).
// NEGOVA_INTERFACE_DIR and NEGOVA_BUILD_DIR point elsewhere.
// Prints a Markdown table; exits 1 when a route is not in the build.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const interfaceDir = resolve(
	process.env.NEGOVA_INTERFACE_DIR ??
		join(dirname(fileURLToPath(import.meta.url)), '../../interface')
);
const buildDir = resolve(process.env.NEGOVA_BUILD_DIR ?? join(interfaceDir, 'build'));
const kitDir = join(interfaceDir, '.svelte-kit');
const NODE_KEY = (n) => `.svelte-kit/generated/client-optimized/nodes/${n}.js`;

const args = process.argv.slice(2);
const listFiles = args.includes('--files');
const limitAt = args.indexOf('--limit');
const limitKiB = limitAt >= 0 ? Number(args[limitAt + 1]) : 105;
const routes = args.filter((a, i) => a.startsWith('/') && args[i - 1] !== '--limit');
if (!routes.length) routes.push('/auth/login', '/ventas/nueva');

function fail(message) {
	console.error(`first-load: ${message}`);
	process.exit(2);
}

const manifestPath = join(kitDir, 'output/client/.vite/manifest.json');
const appPath = join(kitDir, 'generated/client-optimized/app.js');
for (const path of [join(buildDir, 'index.html'), manifestPath, appPath]) {
	if (!existsSync(path)) fail(`${path} is missing: run "cd interface && npm run build"`);
}
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const byFile = new Map(Object.values(manifest).map((chunk) => [chunk.file, chunk]));

/** index.html's own downloads: classic scripts, module preloads, stylesheets, the entry imports. */
function shellFiles() {
	const html = readFileSync(join(buildDir, 'index.html'), 'utf8');
	const found = [
		...[...html.matchAll(/<script[^>]*\bsrc="\/([^"]+)"/g)].map((m) => m[1]),
		...[...html.matchAll(/<link\b[^>]*>/g)]
			.map((m) => m[0])
			.filter((tag) => /rel="(modulepreload|stylesheet)"/.test(tag))
			.map((tag) => /href="\/([^"]+)"/.exec(tag)?.[1]),
		...[...html.matchAll(/import\("\/([^"]+)"\)/g)].map((m) => m[1])
	];
	return found.filter(Boolean);
}

/**
 * The route table SvelteKit compiled: route id → [page node, [layout nodes], [error nodes]].
 * The root layout (node 0) is implied; error pages load only on an error, so they are not counted.
 */
function routeTable() {
	const source = readFileSync(appPath, 'utf8');
	const literal = /export const dictionary = (\{[\s\S]*?\});/.exec(source)?.[1];
	if (!literal) fail(`no route table in ${appPath}`);
	// The literal is JSON but for "~" (a server load) and holes in sparse arrays.
	const json = literal.replace(/~/g, '').replace(/(?<=[[,])(?=\s*[,\]])/g, 'null');
	return JSON.parse(json);
}

/** A route id as a pattern for paths: groups vanish, parameters match a segment or more. */
function routePattern(id) {
	const parts = id
		.split('/')
		.filter((s) => s && !/^\(.*\)$/.test(s))
		.map((s) => {
			if (/^\[\.\.\.[^\]]+\]$/.test(s)) return '(?:/.*)?';
			if (/^\[\[[^\]]+\]\]$/.test(s)) return '(?:/[^/]+)?';
			return '/' + s.replace(/[.*+?^${}()|\\]/g, '\\$&').replace(/\[[^\]]+\]/g, '[^/]+');
		});
	return new RegExp(`^${parts.join('') || '/'}/?$`);
}

/** The node chain of the route serving `path`, literal routes before parameterized ones. */
function nodeChain(table, path) {
	const dynamic = (id) => (id.match(/\[/g) ?? []).length;
	const ids = Object.keys(table)
		.filter((id) => routePattern(id).test(path))
		.sort((a, b) => dynamic(a) - dynamic(b));
	if (!ids.length) return null;
	const [leaf, layouts] = table[ids[0]];
	return {
		id: ids[0],
		nodes: [0, ...(layouts ?? []).filter((n) => n !== null), leaf]
	};
}

/** Every file a chunk pulls in by static import, with the stylesheets Vite tied to them. */
function withStaticImports(keys, files) {
	const stack = [...keys];
	const seen = new Set();
	while (stack.length) {
		const key = stack.pop();
		if (seen.has(key)) continue;
		seen.add(key);
		const chunk = manifest[key];
		if (!chunk) fail(`${key} is not in Vite's manifest: the build and .svelte-kit disagree`);
		files.add(chunk.file);
		for (const css of chunk.css ?? []) files.add(css);
		stack.push(...(chunk.imports ?? []));
	}
	return files;
}

const keyOf = (file) => Object.keys(manifest).find((k) => manifest[k].file === file);

const sizes = new Map();
/** Bytes on the wire: the build's own .br file when there is one, else Brotli at quality 11. */
function sizeOf(file) {
	if (!sizes.has(file)) {
		const path = join(buildDir, file);
		if (!existsSync(path)) fail(`${path} is missing: the build and .svelte-kit disagree`);
		const raw = readFileSync(path);
		const br = existsSync(path + '.br')
			? { bytes: statSync(path + '.br').size, ours: false }
			: {
					bytes: brotliCompressSync(raw, {
						params: { [constants.BROTLI_PARAM_QUALITY]: 11 }
					}).length,
					ours: true
				};
		sizes.set(file, { raw: raw.length, br: br.bytes, compressedHere: br.ours });
	}
	return sizes.get(file);
}

const kib = (bytes) => (bytes / 1024).toFixed(1);

function describe(file) {
	const chunk = byFile.get(file);
	if (!chunk) return '';
	return chunk.src ?? chunk.name ?? '';
}

const shell = shellFiles();
const shellEntries = shell.map(keyOf).filter(Boolean);
const table = routeTable();
const lines = [];
const details = [];
let missing = 0;

const sum = (list, key) => list.reduce((total, f) => total + f[key], 0);

/** One table row for what loading `nodes` after the page shell costs; the files for --files. */
function measure(label, nodes) {
	const files = withStaticImports(
		[...shellEntries, ...nodes.map(NODE_KEY)],
		new Set(shell.filter((f) => /\.(js|css)$/.test(f)))
	);
	const counted = [...files].map((file) => ({ file, ...sizeOf(file) }));
	const js = counted.filter((f) => f.file.endsWith('.js'));
	const css = counted.filter((f) => f.file.endsWith('.css'));
	const total = sum(counted, 'br');
	const verdict = total <= limitKiB * 1024 ? 'met' : `over by ${kib(total - limitKiB * 1024)} KiB`;
	lines.push(
		`| ${label} | ${nodes.join(', ')} | ${js.length} + ${css.length} | ${kib(sum(js, 'br'))} KiB | ` +
			`${kib(sum(css, 'br'))} KiB | **${kib(total)} KiB** | ${kib(sum(counted, 'raw'))} KiB | ${verdict} |`
	);
	return counted;
}

lines.push(
	`| Route | Nodes | Files (JS + CSS) | JS | CSS | Total, Brotli | Uncompressed | Limit ${limitKiB} KiB |`,
	'|---|---|---|---|---|---|---|---|'
);
// What every route pays before its own part: the page shell and the root layout.
measure('every route: shell and root layout', [0]);
for (const path of routes) {
	const chain = nodeChain(table, path);
	if (!chain) {
		missing++;
		lines.push(`| \`${path}\` | not in the build | | | | | | |`);
		continue;
	}
	const counted = measure(`\`${path}\``, chain.nodes);
	if (listFiles) {
		details.push('', `${path} (route ${chain.id}):`, '');
		details.push('| File | Brotli | Uncompressed | Source |', '|---|---|---|---|');
		for (const f of counted.sort((a, b) => b.br - a.br)) {
			const mark = f.compressedHere ? ' (compressed here)' : '';
			details.push(
				`| ${f.file} | ${kib(f.br)} KiB${mark} | ${kib(f.raw)} KiB | ${describe(f.file)} |`
			);
		}
	}
}
console.log([...lines, ...details].join('\n'));
process.exit(missing ? 1 : 0);
