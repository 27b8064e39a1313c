import { isDesktop } from '../host/bridge';
import { readItem, removeItem, STORAGE_KEYS, writeItem } from '../storage';

interface TokenCache {
	filled: boolean;
	token: string | null;
}

// Page-wide, so the bridge installed by the page shell and the application bundle
// (two copies of this module) always agree on the token.
const CACHE_SLOT = Symbol.for('negova.bearerTokenCache');

function cache(): TokenCache {
	const slots = globalThis as { [CACHE_SLOT]?: TokenCache };
	return (slots[CACHE_SLOT] ??= { filled: false, token: null });
}

/** The desktop sign-in token; always nothing outside the desktop host. */
export function getBearerToken(): string | null {
	if (!isDesktop()) return null;
	const c = cache();
	if (!c.filled) {
		c.token = readItem(STORAGE_KEYS.bearerToken);
		c.filled = true;
	}
	return c.token;
}

export function setBearerToken(token: string | null): void {
	if (!isDesktop()) return;
	const c = cache();
	c.token = token;
	c.filled = true;
	if (token) writeItem(STORAGE_KEYS.bearerToken, token);
	else removeItem(STORAGE_KEYS.bearerToken);
}

/** Part of clearing the session: no later request may carry the old token. */
export function clearBearerToken(): void {
	removeItem(STORAGE_KEYS.bearerToken);
	const c = cache();
	c.token = null;
	c.filled = false;
}
