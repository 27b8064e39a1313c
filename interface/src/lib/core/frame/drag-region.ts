import type { Attachment } from 'svelte/attachments';
import { hostWindow } from '../host/bridge';

// Controls inside the bar keep their own behaviour.
const OWN_BEHAVIOUR =
	'button, a, input, select, textarea, label, [role="button"], [role="link"], [role="menuitem"]';

export type DragAction = 'drag' | 'toggle-maximize';

/**
 * What a mouse press does to the window: a primary press on a `data-drag-region` area that
 * is not a control moves it, the second press of a double click toggles maximize.
 */
export function dragAction(
	press: Pick<MouseEvent, 'button' | 'detail' | 'target'>
): DragAction | null {
	const target = press.target;
	if (press.button !== 0 || !(target instanceof Element)) return null;
	if (!target.closest('[data-drag-region]') || target.closest(OWN_BEHAVIOUR)) return null;
	return press.detail === 2 ? 'toggle-maximize' : 'drag';
}

/** Makes the element's drag areas move the window (see `dragAction`). */
export const dragRegion: Attachment<HTMLElement> = (node) => {
	const press = (event: MouseEvent) => {
		const action = dragAction(event);
		if (action === 'drag') hostWindow.startDragging();
		else if (action === 'toggle-maximize') hostWindow.toggleMaximize();
	};
	node.addEventListener('mousedown', press);
	return () => node.removeEventListener('mousedown', press);
};
