import { apiUrl } from './config';
import type { FetchFn } from './client';
import { healthApi } from './groups/health.api';

let known: string | null = null;

/** The address this client calls the service at, as an origin. */
function callingOrigin(): string {
	return new URL(apiUrl('/'), globalThis.location.href).origin;
}

/**
 * Where people outside reach this service (product pages, QR codes): its configured public
 * address, else the address this client calls it at. Inside the desktop host the page's own
 * origin is private to the machine, so it is never used. Asked once; a failed read is not kept.
 */
export async function publicAddress(f?: FetchFn): Promise<string> {
	if (known !== null) return known;
	try {
		const configured = (await healthApi.health(f)).data?.public_url ?? '';
		known = configured.replace(/\/+$/, '') || callingOrigin();
		return known;
	} catch {
		return callingOrigin();
	}
}

/** Test-only: forgets the address asked before. */
export function forgetPublicAddress(): void {
	known = null;
}
