import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		adapter: adapter({
			pages: process.env.NEGOVA_BUILD_DIR || 'build',
			assets: process.env.NEGOVA_BUILD_DIR || 'build',
			fallback: 'index.html',
			precompress: true,
			strict: true
		}),
		version: { pollInterval: 0 }
	}
};

export default config;
