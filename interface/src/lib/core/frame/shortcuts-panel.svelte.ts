import type { ShortcutSection } from './shortcuts';

/** The shortcuts panel and the one extra section the current screen may add to it. */
export class ShortcutsPanelState {
	open = $state(false);
	contextual = $state.raw<ShortcutSection | null>(null);

	/** Adds the screen's own section after "General"; call the answer to take it away. */
	register(section: ShortcutSection): () => void {
		this.contextual = section;
		return () => {
			if (this.contextual === section) this.contextual = null;
		};
	}
}

export const shortcutsPanel = new ShortcutsPanelState();
