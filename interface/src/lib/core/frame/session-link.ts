// The frame's only view of the session.
import { goto } from '$app/navigation';
import { resolve } from '$app/paths';
import { isWorkshop, session, signOut } from '../session';

export const isSignedIn = (): boolean => session.signedIn;

export const isWorkshopMode = (path: string): boolean =>
	path.startsWith('/pits') || isWorkshop(session);

/** Sign-out from any frame: forget the person here, then the sign-in screen. */
export async function signOutAndLeave(): Promise<void> {
	await signOut();
	await goto(resolve('/auth/login'));
}
