import { authApi } from '../api';
import { session } from './session.svelte';

/** Sign-out always ends on this device, whatever the service answers. */
export async function signOut(): Promise<void> {
	await authApi.logout().catch(() => undefined);
	session.clear();
}
