import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

/** Served at the site root and loaded by `src/app.html` as a classic script. */
export const SHELL_BRIDGE_FILE = 'negova-bridge.js';

const entry = fileURLToPath(new URL('../src/lib/core/api/shell-bridge.entry.ts', import.meta.url));

/** Bundles one module and its imports into a classic script (an IIFE). */
export async function bundleScript(
	entryPoint: string,
	define: Record<string, string>,
	globalName?: string
): Promise<string> {
	const result = await build({
		entryPoints: [entryPoint],
		globalName,
		bundle: true,
		format: 'iife',
		minify: true,
		target: 'es2020',
		write: false,
		define
	});
	const [output] = result.outputFiles;
	if (!output) throw new Error(`esbuild produced no output for ${entryPoint}`);
	return output.text;
}

/** The fetch-bridge installer as one blocking script for the page shell. */
export function bundleShellBridge(define: Record<string, string>): Promise<string> {
	return bundleScript(entry, define);
}

/**
 * The desktop fetch bridge must wrap fetch before any framework module runs,
 * so it ships as its own classic script instead of inside the application bundle.
 */
export function shellBridge(define: Record<string, string>): Plugin {
	let code = '';
	return {
		name: 'negova-shell-bridge',
		async buildStart() {
			code = await bundleShellBridge(define);
		},
		generateBundle() {
			if (this.environment.config.consumer !== 'client') return;
			this.emitFile({ type: 'asset', fileName: SHELL_BRIDGE_FILE, source: code });
		},
		configureServer(server) {
			server.middlewares.use(`/${SHELL_BRIDGE_FILE}`, (_req, res, next) => {
				bundleShellBridge(define).then((js) => {
					res.setHeader('Content-Type', 'text/javascript');
					res.end(js);
				}, next);
			});
		}
	};
}
