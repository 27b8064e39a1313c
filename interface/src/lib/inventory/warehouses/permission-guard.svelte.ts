import { untrack } from 'svelte';
import { goto } from '$app/navigation';
import { resolve } from '$app/paths';
import { session } from '$lib/core/session';
import { toast } from '$lib/core/toast';

/**
 * For a form that needs `key`: once the session is known, a person without it is told
 * `refusal` and sent back to the warehouse list (a signed-out one to sign-in). Call it while
 * the component initialises; `allowed` turns true once the form may show.
 */
export function guardWarehouseForm(key: string, refusal: string): { readonly allowed: boolean } {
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
			void goto(resolve('/almacenes'));
		});
	});
	return {
		get allowed() {
			return allowed;
		}
	};
}
