/** API root below the service's base address. */
export const API_PREFIX = '/api/v1';

function stripTrailingSlashes(address: string): string {
	return address.replace(/\/+$/, '');
}

let base = stripTrailingSlashes(__NEGOVA_API_BASE__);

/** The service's base address: scheme and host, no trailing slash; empty means this page's origin. */
export function apiBase(): string {
	return base;
}

export function apiRoot(): string {
	return base + API_PREFIX;
}

/** Test-only: points the client at a service started at run time instead of rebuilding. */
export function setApiBase(address: string): void {
	base = stripTrailingSlashes(address);
}

export function withLeadingSlash(path: string): string {
	return path.startsWith('/') ? path : `/${path}`;
}

/** Base address + path, for the few screens that call fetch themselves. */
export function apiUrl(path: string): string {
	return base + withLeadingSlash(path);
}

/** Origin (scheme, host, port) of the service; the page's own origin for the same-origin build. */
export function serviceOrigin(): string | null {
	try {
		return new URL(base || globalThis.location.href).origin;
	} catch {
		return null;
	}
}
