import { isDesktop } from '../host/bridge';
import { apiBase, serviceOrigin } from './config';
import { getBearerToken } from './token';

type Fetch = typeof fetch;

// Page-wide: SvelteKit wraps fetch again after the shell installed ours, so the marker
// cannot live on whatever `fetch` currently is.
const INSTALLED = Symbol.for('negova.fetchBridge');

type Slots = { [INSTALLED]?: Fetch };
const SERVICE_PATHS = ['/api/', '/webauthn/'];

function isServicePath(target: string): boolean {
	return SERVICE_PATHS.some((prefix) => target.startsWith(prefix));
}

// Origins are compared whole: a text prefix would hand the token to
// "https://service.example.evil.example".
function hasOrigin(target: string, origin: string | null): boolean {
	if (!origin) return false;
	try {
		return new URL(target).origin === origin;
	} catch {
		return false;
	}
}

// Scheme and host, not `origin`: the host's own scheme is not a special one, so its origin
// reads "null" like any opaque one.
function onThisPage(url: URL): boolean {
	const page = globalThis.location;
	return page !== undefined && url.protocol === page.protocol && url.host === page.host;
}

// A service path on this page's own origin (a relative address made absolute by URL or
// Request) is meant for the service.
function targetOf(input: RequestInfo | URL): string {
	if (typeof input === 'string') return input;
	const url = input instanceof URL ? input : new URL(input.url);
	return onThisPage(url) && isServicePath(url.pathname) ? url.pathname + url.search : url.href;
}

// A Request cannot change its address: the same request again, sent elsewhere. The body is
// read whole since WebKit sends no streamed request bodies.
async function movedTo(request: Request, url: string): Promise<Request> {
	const hasBody = request.method !== 'GET' && request.method !== 'HEAD';
	return new Request(url, {
		method: request.method,
		headers: request.headers,
		body: hasBody ? await request.blob() : undefined,
		cache: request.cache,
		redirect: request.redirect,
		referrerPolicy: request.referrerPolicy,
		integrity: request.integrity,
		keepalive: request.keepalive,
		signal: request.signal
	});
}

export interface BridgeSettings {
	base: () => string;
	origin: () => string | null;
	token: () => string | null;
}

/**
 * Sends relative service paths to the service's address and gives requests bound
 * for the service the bearer token and cookies; everything else passes untouched.
 */
export function bridgeFetch(platformFetch: Fetch, settings: BridgeSettings): Fetch {
	return async (input, init) => {
		const target = targetOf(input);
		const rewritten = isServicePath(target);
		const url = rewritten ? settings.base() + target : target;
		const options: RequestInit = { ...init };
		if (rewritten || hasOrigin(url, settings.origin())) {
			const headers = new Headers(init?.headers ?? (input instanceof Request ? input.headers : {}));
			const token = settings.token();
			if (token && !headers.has('Authorization')) headers.set('Authorization', `Bearer ${token}`);
			options.headers = headers;
			options.credentials ??= 'include';
		}
		if (!rewritten) return platformFetch(input, options);
		return platformFetch(input instanceof Request ? await movedTo(input, url) : url, options);
	};
}

/** Wraps the page's fetch once, inside the desktop host only. */
export function installDesktopFetchBridge(): void {
	if (!isDesktop() || isFetchBridgeInstalled()) return;
	const wrapped = bridgeFetch(globalThis.fetch.bind(globalThis), {
		base: apiBase,
		origin: serviceOrigin,
		token: getBearerToken
	});
	(globalThis as Slots)[INSTALLED] = wrapped;
	globalThis.fetch = wrapped;
}

export function isFetchBridgeInstalled(): boolean {
	return (globalThis as Slots)[INSTALLED] !== undefined;
}
