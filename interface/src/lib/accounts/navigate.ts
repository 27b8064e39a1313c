import { goto } from '$app/navigation';

type GotoOptions = Parameters<typeof goto>[1];

/**
 * Screen changes of the account screens. Their targets are computed at run time (landing
 * screen, a checked `next`, addresses with a query), so typed route resolution cannot name them;
 * the application is served at the root, so no base path is lost.
 */
export function navigate(path: string, options?: GotoOptions): Promise<void> {
	// eslint-disable-next-line svelte/no-navigation-without-resolve
	return goto(path, options);
}
