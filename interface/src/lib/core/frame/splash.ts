const SPLASH_ID = 'negova-splash';
const FADE_MS = 400;

/**
 * The application has started: the start-up splash fades out after `delayMs` (at once on
 * pages that never show it). Whichever comes first, this or the page shell's own timer, wins.
 */
export function hideSplash(delayMs: number): void {
	const splash = document.getElementById(SPLASH_ID);
	if (!splash) return;
	const root = document.documentElement.classList;
	if (root.contains('is-finance') || root.contains('is-catalogo')) {
		splash.remove();
		return;
	}
	setTimeout(() => {
		if (!splash.isConnected || splash.classList.contains('fade-out')) return;
		splash.classList.add('fade-out');
		setTimeout(() => splash.remove(), FADE_MS);
	}, delayMs);
}
