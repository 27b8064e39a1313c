import { goto } from '$app/navigation';
import { page } from '$app/state';
import { session } from '../session';
import { pageArea } from './page-area';
import { isTypingTarget, shortcutsActive, shortcutTarget } from './shortcuts';

/** Listens for the keyboard shortcuts on the whole page; answers the function that stops it. */
export function listenForShortcuts(): () => void {
	const onKey = (event: KeyboardEvent) => {
		if (!shortcutsActive(session.signedIn, pageArea(page.url))) return;
		if (isTypingTarget(event.target)) return;
		const target = shortcutTarget(event, session);
		if (!target) return;
		event.preventDefault();
		// The targets are screens of this application; some arrive later than the frame.
		// eslint-disable-next-line svelte/no-navigation-without-resolve
		void goto(target);
	};
	window.addEventListener('keydown', onKey);
	return () => window.removeEventListener('keydown', onKey);
}
