import { untrack } from 'svelte';
import { goto } from '$app/navigation';
import { resolve } from '$app/paths';
import { session } from './session.svelte';
import { toast } from '$lib/core/toast';

/**
 * For a form that needs `key`: once the session is known, a person without it is told
 * `refusal` and sent back to `back` (a signed-out one to sign-in). Call it while the component
 * initialises; `allowed` turns true once the form may show.
 */
export function guardForm(
	key: string,
	refusal: string,
	back: '/almacenes' | '/inventario'
): { readonly allowed: boolean } {
	const allowed = $derived(session.loaded && session.signedIn && session.hasPermission(key));
	let sent = false;
	$effect(() => {
		if (!session.loaded || allowed || sent) return;
		sent = true;
		const signedIn = session.signedIn;
		// The notice and the navigation must not make this effect depend on what they touch.
		untrack(() => {
			if (!signedIn) {
				void goto(resolve('/auth/login'));
				return;
			}
			toast.error(refusal, { reportable: false });
			void goto(resolve(back));
		});
	});
	return {
		get allowed() {
			return allowed;
		}
	};
}
