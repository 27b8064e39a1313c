import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';
import { shellBridge } from './build-tools/shell-bridge';

// The service's address is fixed per build: empty for the browser build served by
// the service itself, the service's address for the desktop build.
const define = {
	__NEGOVA_API_BASE__: JSON.stringify(process.env.NEGOVA_API_BASE ?? ''),
	// The public exchange-rate service (past days of the calculator); empty leaves them out.
	__NEGOVA_RATES_PUBLIC_URL__: JSON.stringify(process.env.NEGOVA_RATES_PUBLIC_URL ?? '')
};

export default defineConfig({
	plugins: [tailwindcss(), sveltekit(), shellBridge(define)],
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
