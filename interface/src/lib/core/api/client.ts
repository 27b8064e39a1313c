import { isDesktop } from '../host/bridge';
import { apiRoot, withLeadingSlash } from './config';
import { ApiError, LoadFetchError } from './errors';
import { installDesktopFetchBridge } from './fetch-bridge';
import { getBearerToken } from './token';

// The page shell normally installs it first; this covers pages without that shell.
installDesktopFetchBridge();

export type FetchFn = typeof fetch;
export type HttpVerb = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** Every answer of the service. `success` false on a 2xx is for the caller to judge. */
export interface Envelope<T = unknown> {
	success?: boolean;
	message?: string;
	data?: T;
	meta?: Record<string, unknown>;
}

export const NETWORK_ERROR_TEXT = 'No se pudo conectar con el servidor. Verifica tu conexión.';
const LOAD_TIMEOUT_MS = 15_000;
const OFFLINE_LOAD_TIMEOUT_MS = 1_200;

/** Headers every call to the service starts from. */
export function serviceHeaders(extra?: Record<string, string> | null): Headers {
	const headers = new Headers({ Accept: 'application/json' });
	for (const [name, value] of Object.entries(extra ?? {})) headers.set(name, value);
	const token = isDesktop() ? getBearerToken() : null;
	if (token) headers.set('Authorization', `Bearer ${token}`);
	return headers;
}

/** The parsed body when it is a JSON object or list; null for anything else. */
export async function readJsonBody(response: Response): Promise<Record<string, unknown> | null> {
	try {
		const parsed: unknown = JSON.parse(await response.text());
		return typeof parsed === 'object' && parsed !== null
			? (parsed as Record<string, unknown>)
			: null;
	} catch {
		return null;
	}
}

export async function request<T = unknown>(
	verb: HttpVerb,
	path: string,
	body?: unknown,
	extraHeaders?: Record<string, string> | null,
	fetchFn?: FetchFn
): Promise<Envelope<T>> {
	const headers = serviceHeaders(extraHeaders);
	const init: RequestInit = { method: verb, credentials: 'include', headers };
	if (body !== undefined && body !== null) {
		headers.set('Content-Type', 'application/json');
		init.body = JSON.stringify(body);
	}
	let response: Response;
	try {
		response = await (fetchFn ?? globalThis.fetch)(apiRoot() + withLeadingSlash(path), init);
	} catch {
		throw new Error(NETWORK_ERROR_TEXT);
	}
	const context = { endpoint: path, method: verb };
	const envelope = (await readJsonBody(response)) as Envelope<T> | null;
	if (!envelope) {
		throw new ApiError(
			response.status,
			`Error del servidor (${response.status})`,
			undefined,
			context
		);
	}
	if (!response.ok) {
		throw new ApiError(
			response.status,
			envelope.message || `Error ${response.status}`,
			envelope.data,
			context
		);
	}
	return envelope;
}

/** Raw verb helpers for paths that have no method in the endpoint groups. */
export const api = {
	get: <T = unknown>(path: string, f?: FetchFn) => request<T>('GET', path, undefined, null, f),
	post: <T = unknown>(path: string, body?: unknown, f?: FetchFn) =>
		request<T>('POST', path, body, null, f),
	put: <T = unknown>(path: string, body: unknown, f?: FetchFn) =>
		request<T>('PUT', path, body, null, f),
	patch: <T = unknown>(path: string, body: unknown, f?: FetchFn) =>
		request<T>('PATCH', path, body, null, f),
	delete: <T = unknown>(path: string, body?: unknown, f?: FetchFn) =>
		request<T>('DELETE', path, body, null, f)
};

/**
 * GET whose every failure (no answer, a refusal, an unreadable body, `success` false) reads as
 * "nothing found": for lookups that fall back to local data and never show an error.
 */
export async function lookupJson<T extends object>(
	path: string,
	fetchFn?: FetchFn
): Promise<T | null> {
	try {
		const response = await (fetchFn ?? globalThis.fetch)(apiRoot() + withLeadingSlash(path), {
			headers: serviceHeaders(),
			credentials: 'include'
		});
		const body = await readJsonBody(response);
		return response.ok && body?.success === true ? (body as T) : null;
	} catch {
		return null;
	}
}

function loadTimeout(timeoutMs: number): number {
	if (timeoutMs <= 0) return 0;
	return globalThis.navigator?.onLine === false ? OFFLINE_LOAD_TIMEOUT_MS : timeoutMs;
}

/** GET for route loaders: bounded so start-up falls back to the cached session quickly. */
export async function loadJson<T = unknown>(
	path: string,
	fetchFn: FetchFn = globalThis.fetch,
	timeoutMs = LOAD_TIMEOUT_MS
): Promise<T> {
	const timeout = loadTimeout(timeoutMs);
	const controller =
		timeout > 0 && typeof AbortController === 'function' ? new AbortController() : null;
	const timer = controller ? setTimeout(() => controller.abort(), timeout) : undefined;
	try {
		const response = await fetchFn(apiRoot() + withLeadingSlash(path), {
			headers: serviceHeaders(),
			credentials: 'include',
			signal: controller?.signal
		});
		if (!response.ok) throw new LoadFetchError(response.status);
		return (await response.json()) as T;
	} finally {
		clearTimeout(timer);
	}
}
