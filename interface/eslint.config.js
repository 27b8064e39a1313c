import js from '@eslint/js';
import prettier from 'eslint-config-prettier';
import svelte from 'eslint-plugin-svelte';
import globals from 'globals';
import ts from 'typescript-eslint';
import svelteConfig from './svelte.config.js';

const fetchHome =
	'Llama al servicio con los grupos de $lib/core/api (el único código que usa fetch).';
const storageHome = 'Usa $lib/core/storage (el único código que toca localStorage).';
const idbHome = 'Usa idbStore de $lib/core/storage (el único código que toca indexedDB).';
const idbGlobal = { name: 'indexedDB', message: idbHome };
const idbProperties = ['window', 'globalThis'].map((object) => ({
	object,
	property: 'indexedDB',
	message: idbHome
}));

export default ts.config(
	{ ignores: ['build/', '.svelte-kit/', 'node_modules/'] },
	js.configs.recommended,
	...ts.configs.recommendedTypeChecked,
	...svelte.configs.recommended,
	prettier,
	...svelte.configs.prettier,
	{
		languageOptions: {
			globals: { ...globals.browser, ...globals.node },
			parserOptions: {
				projectService: true,
				extraFileExtensions: ['.svelte'],
				tsconfigRootDir: import.meta.dirname
			}
		},
		rules: {
			eqeqeq: ['error', 'always'],
			'no-undef': 'off',
			'@typescript-eslint/no-floating-promises': 'error',
			'@typescript-eslint/no-misused-promises': 'error',
			'@typescript-eslint/switch-exhaustiveness-check': 'error',
			'svelte/button-has-type': 'error',
			'@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
			'no-restricted-globals': [
				'error',
				{ name: 'fetch', message: fetchHome },
				{ name: 'localStorage', message: storageHome },
				idbGlobal
			],
			'no-restricted-properties': [
				'error',
				...idbProperties,
				{ object: 'window', property: 'localStorage', message: storageHome },
				{ object: 'globalThis', property: 'localStorage', message: storageHome },
				{ object: 'window', property: '__NEGOVA_HOST__', message: 'Usa $lib/core/host/bridge.' }
			]
		}
	},
	{ files: ['**/*.js'], ...ts.configs.disableTypeChecked },
	{
		files: ['**/*.svelte', '**/*.svelte.ts'],
		languageOptions: { parserOptions: { parser: ts.parser, svelteConfig } }
	},
	{
		// ui primitives import nothing of ours; routes and areas reach the client through its index.
		files: ['src/lib/ui/**'],
		rules: {
			'no-restricted-imports': [
				'error',
				{ patterns: [{ group: ['$lib/*', '../*'], message: 'ui no importa nada del resto.' }] }
			]
		}
	},
	{
		files: ['src/routes/**', 'src/lib/!(core)/**'],
		rules: {
			'no-restricted-imports': [
				'error',
				{
					patterns: [
						{
							group: ['$lib/core/api/*', '!$lib/core/api/index'],
							message: 'Importa el cliente desde $lib/core/api.'
						}
					]
				}
			]
		}
	},
	{
		files: ['src/lib/core/api/**'],
		ignores: ['**/*.test.ts'],
		rules: {
			'no-restricted-globals': ['error', { name: 'localStorage', message: storageHome }, idbGlobal]
		}
	},
	{
		files: ['src/lib/core/storage/**'],
		rules: {
			'no-restricted-properties': ['error', ...idbProperties],
			'no-restricted-globals': ['error', idbGlobal]
		}
	},
	{
		files: ['src/lib/core/storage/indexed-db.ts'],
		rules: { 'no-restricted-properties': 'off', 'no-restricted-globals': 'off' }
	},
	{
		files: ['src/lib/core/host/bridge.ts'],
		rules: { 'no-restricted-properties': 'off' }
	},
	{
		files: ['**/*.test.ts', '**/test-support.ts', 'tests/**', 'build-tools/**', '*.config.*'],
		rules: {
			'@typescript-eslint/no-explicit-any': 'off',
			'@typescript-eslint/no-unsafe-return': 'off',
			'@typescript-eslint/no-base-to-string': 'off',
			'@typescript-eslint/unbound-method': 'off',
			'no-restricted-globals': 'off',
			'no-restricted-properties': 'off',
			'@typescript-eslint/no-unsafe-assignment': 'off',
			'@typescript-eslint/no-unsafe-member-access': 'off',
			'@typescript-eslint/no-unsafe-call': 'off',
			'@typescript-eslint/no-unsafe-argument': 'off'
		}
	}
);
