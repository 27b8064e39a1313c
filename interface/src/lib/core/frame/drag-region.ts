import type { Attachment } from 'svelte/attachments';
import { hostWindow } from '../host/bridge';

// Controls inside the bar keep their own behaviour.
const OWN_BEHAVIOUR = 'button, a, input, select, textarea, [role="button"], [role="menuitem"]';

/**
 * Makes the element's `data-drag-region` areas move the window: a primary press starts
 * the move, a double click toggles maximize.
 */
export const dragRegion: Attachment<HTMLElement> = (node) => {
	const press = (event: MouseEvent) => {
		const target = event.target;
		if (event.button !== 0 || !(target instanceof Element)) return;
		if (!target.closest('[data-drag-region]') || target.closest(OWN_BEHAVIOUR)) return;
		if (event.detail === 2) hostWindow.toggleMaximize();
		else hostWindow.startDragging();
	};
	node.addEventListener('mousedown', press);
	return () => node.removeEventListener('mousedown', press);
};
