import { vi } from 'vitest';

/** A fetch that answers one fixed response and records what it was asked. */
export function answering(status: number, body: unknown) {
	const text = body === null ? null : typeof body === 'string' ? body : JSON.stringify(body);
	return vi.fn((_input: RequestInfo | URL, _init?: RequestInit) =>
		Promise.resolve(new Response(status === 204 ? null : text, { status }))
	);
}

/** A fetch that fails as the platform does without a connection. */
export const unreachable = () => vi.fn(() => Promise.reject(new TypeError('Failed to fetch')));

/** Puts the desktop host's bridge object in the page, or takes it away. */
export function inDesktopHost(present: boolean): void {
	if (present) window.__NEGOVA_HOST__ = { invoke: () => Promise.resolve(undefined) };
	else delete window.__NEGOVA_HOST__;
}

export const headersOf = (init?: RequestInit) => new Headers(init?.headers);
