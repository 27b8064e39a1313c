import { afterEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from './config';
import { bridgeFetch, installDesktopFetchBridge, isFetchBridgeInstalled } from './fetch-bridge';
import { inDesktopHost } from './test-support';

const BASE = 'https://api.negova.test';

function bridged(token: string | null = 'tok') {
	const platform = vi.fn((_input: RequestInfo | URL, _init?: RequestInit) =>
		Promise.resolve(new Response('{}'))
	);
	const wrapped = bridgeFetch(platform, {
		base: () => BASE,
		origin: () => new URL(BASE).origin,
		token: () => token
	});
	return { platform, wrapped };
}

describe('desktop fetch bridge', () => {
	const page = window.location.origin;

	it.each([
		{ name: 'API path', input: '/api/v1/ventas/', to: `${BASE}/api/v1/ventas/`, token: true },
		{
			name: 'passkey path',
			input: '/webauthn/credentials',
			to: `${BASE}/webauthn/credentials`,
			token: true
		},
		{ name: 'interface file', input: '/_app/version.json', to: '/_app/version.json', token: false },
		{ name: 'service address', input: `${BASE}/api/v1/x`, to: `${BASE}/api/v1/x`, token: true },
		{
			name: 'service on another port',
			input: 'https://api.negova.test:8443/api/v1/x',
			to: 'https://api.negova.test:8443/api/v1/x',
			token: false
		},
		{
			name: 'service over http',
			input: 'http://api.negova.test/api/v1/x',
			to: 'http://api.negova.test/api/v1/x',
			token: false
		},
		{
			name: 'base text followed by .evil.example',
			input: `${BASE}.evil.example/api/v1/x`,
			to: `${BASE}.evil.example/api/v1/x`,
			token: false
		},
		{
			name: 'base text followed by @evil',
			input: `${BASE}@evil.example/api/v1/x`,
			to: `${BASE}@evil.example/api/v1/x`,
			token: false
		},
		{
			name: 'another host',
			input: 'https://tasas.example/v1/dolares/oficial',
			to: 'https://tasas.example/v1/dolares/oficial',
			token: false
		},
		{
			name: 'protocol-relative',
			input: '//evil.example/api/v1/x',
			to: '//evil.example/api/v1/x',
			token: false
		},
		{
			name: 'URL object on the page',
			input: new URL(`${page}/api/v1/ventas/?a=1#f`),
			to: `${BASE}/api/v1/ventas/?a=1`,
			token: true
		},
		{
			name: 'URL object of an interface file',
			input: new URL(`${page}/_app/x.js`),
			to: new URL(`${page}/_app/x.js`),
			token: false
		}
	])('$name', async ({ input, to, token }) => {
		const { platform, wrapped } = bridged();
		await wrapped(input);
		const [sent, init] = platform.mock.calls[0]!;
		expect(String(sent)).toBe(String(to));
		expect(new Headers(init?.headers).get('Authorization')).toBe(token ? 'Bearer tok' : null);
		expect(init?.credentials).toBe(token ? 'include' : undefined);
	});

	it.each([
		{
			name: 'relative on the page',
			input: '/api/v1/x?a=1',
			to: `${BASE}/api/v1/x?a=1`,
			token: true
		},
		{ name: 'at the service', input: `${BASE}/api/v1/x`, to: `${BASE}/api/v1/x`, token: true },
		{
			name: 'interface file',
			input: '/_app/version.json',
			to: `${page}/_app/version.json`,
			token: false
		},
		{
			name: 'another host',
			input: 'https://tasas.example/v1',
			to: 'https://tasas.example/v1',
			token: false
		}
	])('a Request $name goes to $to', async ({ input, to, token }) => {
		const { platform, wrapped } = bridged();
		await wrapped(new Request(new URL(input, page), { headers: { 'X-Uno': '1' } }));
		const [sent, init] = platform.mock.calls[0]!;
		expect((sent as Request).url).toBe(to);
		const headers = new Headers(init?.headers ?? (sent as Request).headers);
		expect(headers.get('Authorization')).toBe(token ? 'Bearer tok' : null);
		expect(headers.get('X-Uno')).toBe('1');
	});

	it('a Request moved to the service keeps its method and body', async () => {
		const { platform, wrapped } = bridged();
		await wrapped(new Request(`${page}/api/v1/ventas/`, { method: 'POST', body: '{"total":1}' }));
		const sent = platform.mock.calls[0]![0] as Request;
		expect([sent.url, sent.method, await sent.text()]).toEqual([
			`${BASE}/api/v1/ventas/`,
			'POST',
			'{"total":1}'
		]);
	});

	it('a request that already sets Authorization keeps it, and its credentials mode', async () => {
		const { platform, wrapped } = bridged();
		await wrapped('/api/v1/x', {
			headers: { Authorization: 'Bearer propio' },
			credentials: 'omit'
		});
		const init = platform.mock.calls[0]![1]!;
		expect(new Headers(init.headers).get('Authorization')).toBe('Bearer propio');
		expect(init.credentials).toBe('omit');
	});

	it('without a token the request goes with cookies only', async () => {
		const { platform, wrapped } = bridged(null);
		await wrapped('/api/v1/x');
		const init = platform.mock.calls[0]![1]!;
		expect(new Headers(init.headers).has('Authorization')).toBe(false);
		expect(init.credentials).toBe('include');
	});

	describe('installation', () => {
		const original = globalThis.fetch;
		afterEach(() => {
			globalThis.fetch = original;
			delete (globalThis as Record<symbol, unknown>)[Symbol.for('negova.fetchBridge')];
			inDesktopHost(false);
		});

		it('happens only inside the desktop host, and only once', () => {
			globalThis.fetch = vi.fn();
			installDesktopFetchBridge();
			expect(isFetchBridgeInstalled()).toBe(false);
			inDesktopHost(true);
			setApiBase(BASE);
			installDesktopFetchBridge();
			expect(isFetchBridgeInstalled()).toBe(true);
			// The framework may wrap fetch again; that must not bring a second bridge.
			const framework = vi.fn();
			globalThis.fetch = framework;
			installDesktopFetchBridge();
			expect(globalThis.fetch).toBe(framework);
		});
	});
});
