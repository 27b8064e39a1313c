const DOUBLE_TAP_MS = 300;
const LONG_PRESS_MENU_MS = 500;

const FIELDS = 'input, textarea, select';

/**
 * The interface behaves like an application on touch screens: no pinch zoom, no double-tap
 * zoom outside fields, and no context menu from a long press except on fields and links.
 * Answers the function that stops it.
 */
export function guardTouch(target: Window = window): () => void {
	let lastTap = 0;
	let lastTouch = Number.NEGATIVE_INFINITY;

	const onMove = (event: TouchEvent) => {
		if (event.touches.length >= 2) event.preventDefault();
	};
	const onEnd = (event: TouchEvent) => {
		const now = event.timeStamp;
		lastTouch = now;
		const element = event.target instanceof Element ? event.target : null;
		if (now - lastTap <= DOUBLE_TAP_MS && !element?.closest(FIELDS)) event.preventDefault();
		lastTap = now;
	};
	const onStart = (event: TouchEvent) => {
		lastTouch = event.timeStamp;
	};
	const onMenu = (event: MouseEvent) => {
		const element = event.target instanceof Element ? event.target : null;
		if (element?.closest(`${FIELDS}, a`)) return;
		if (event.timeStamp - lastTouch <= LONG_PRESS_MENU_MS) event.preventDefault();
	};

	const active = { passive: false } as const;
	target.addEventListener('touchstart', onStart, { passive: true });
	target.addEventListener('touchmove', onMove, active);
	target.addEventListener('touchend', onEnd, active);
	target.addEventListener('contextmenu', onMenu);
	return () => {
		target.removeEventListener('touchstart', onStart);
		target.removeEventListener('touchmove', onMove);
		target.removeEventListener('touchend', onEnd);
		target.removeEventListener('contextmenu', onMenu);
	};
}
