import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import { shellBridge } from './build-tools/shell-bridge';
import { PRINT_AGENT_URL } from './src/lib/core/api/groups/print-agent.api';

// The service's address is fixed per build: empty for the browser build served by
// the service itself, the service's address for the desktop build.
const apiBase = process.env.NEGOVA_API_BASE ?? '';
// The public exchange-rate service (past days of the calculator); empty leaves them out.
const ratesPublicUrl = process.env.NEGOVA_RATES_PUBLIC_URL ?? '';
// Where the print agent's installers are published; empty: the download page offers none.
const printAgentDownloads = process.env.NEGOVA_PRINT_AGENT_DOWNLOADS ?? '';
const define = {
	__NEGOVA_API_BASE__: JSON.stringify(apiBase),
	__NEGOVA_RATES_PUBLIC_URL__: JSON.stringify(ratesPublicUrl),
	__NEGOVA_PRINT_AGENT_DOWNLOADS__: JSON.stringify(printAgentDownloads)
};

function originOf(address: string): string {
	try {
		return new URL(address).origin;
	} catch {
		throw new Error(`Not an absolute address: ${address}`);
	}
}

/**
 * Writes `csp-connect.txt` beside index.html: the outside origins the pages call, one per line.
 * The service reads it for its Content-Security-Policy, so only this build needs to know them.
 */
function connectOrigins(addresses: string[]): Plugin {
	const origins = [...new Set(addresses.filter(Boolean).map(originOf))];
	return {
		name: 'negova-csp-connect',
		generateBundle() {
			if (this.environment.config.consumer !== 'client') return;
			this.emitFile({
				type: 'asset',
				fileName: 'csp-connect.txt',
				source: origins.join('\n') + '\n'
			});
		}
	};
}

export default defineConfig({
	plugins: [
		tailwindcss(),
		sveltekit(),
		shellBridge(define),
		connectOrigins([apiBase, ratesPublicUrl, PRINT_AGENT_URL])
	],
	define,
	test: {
		projects: [
			{
				extends: true,
				test: {
					name: 'unit',
					include: ['src/**/*.test.ts'],
					environment: 'jsdom'
				}
			},
			{
				extends: true,
				test: {
					name: 'contract',
					include: ['tests/contract/**/*.test.ts'],
					environment: 'node',
					testTimeout: 30_000,
					hookTimeout: 60_000
				}
			},
			{
				extends: true,
				test: {
					name: 'browser',
					include: ['tests/browser/**/*.test.ts'],
					setupFiles: ['tests/browser/setup.ts'],
					environment: 'node',
					testTimeout: 60_000,
					hookTimeout: 90_000,
					fileParallelism: false
				}
			}
		]
	}
});
