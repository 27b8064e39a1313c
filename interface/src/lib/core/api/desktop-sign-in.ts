import { isDesktop } from '../host/bridge';
import { setBearerToken } from './token';

/** Sign-in calls tell the service they come from the host, which then answers with a bearer token. */
export function desktopClientHeaders(): Record<string, string> | null {
	return isDesktop() ? { 'X-Client-Type': 'desktop' } : null;
}

/** Keeps the bearer token of a sign-in answer; outside the host there is none to keep. */
export function keepBearerToken(data: unknown): void {
	if (!isDesktop() || typeof data !== 'object' || data === null) return;
	const token = (data as { bearer_token?: unknown }).bearer_token;
	if (typeof token === 'string' && token) setBearerToken(token);
}
