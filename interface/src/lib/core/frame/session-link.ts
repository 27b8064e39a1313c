// The frame's only view of the session; when the session module offers its own sign-out,
// signOut() delegates to it.
import { goto } from '$app/navigation';
import { resolve } from '$app/paths';
import { authApi } from '../api';
import { isWorkshop, session } from '../session';

export const isSignedIn = (): boolean => session.signedIn;

export const isWorkshopMode = (path: string): boolean =>
	path.startsWith('/pits') || isWorkshop(session);

/** Forgets the person on this device even when the service cannot be told. */
export async function signOut(): Promise<void> {
	try {
		await authApi.logout();
	} catch (error) {
		console.error('[signOut] Error cerrando sesión en el servicio:', error);
	} finally {
		session.clear();
	}
	await goto(resolve('/auth/login'));
}
