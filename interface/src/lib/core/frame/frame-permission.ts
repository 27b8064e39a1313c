import type { SessionStore } from '../session';

/**
 * A frame's permission check: an account without a business yet may use everything; otherwise
 * the store's permissions decide, or the route data's while the store is still empty.
 */
export function frameAllows(
	store: Pick<SessionStore, 'user' | 'organization' | 'permissions'>,
	data: { user?: unknown; organization?: unknown; permissions?: string[] },
	key: string
): boolean {
	const user = store.user ?? data.user;
	const organization = store.organization ?? data.organization;
	if (user && !organization) return true;
	const permissions = store.permissions.length ? store.permissions : (data.permissions ?? []);
	return permissions.includes('*') || permissions.includes(key);
}
