import { hostWindow, isDesktop } from '../host/bridge';

/** The title bar's view of the main window: present only inside the host. */
export class WindowControlsState {
	inHost = $state(false);
	maximized = $state(false);

	/** Starts following the window; resolves with the function that stops it. */
	async attach(): Promise<() => void> {
		if (!isDesktop()) return () => {};
		this.inHost = true;
		await this.refresh();
		try {
			// Whatever maximized the window (button, double click, the window manager), a resize follows.
			return await hostWindow.onResize(() => void this.refresh());
		} catch (error) {
			console.error('[windowControls] No se pudo seguir el tamaño de la ventana:', error);
			return () => {};
		}
	}

	/** A failed query keeps the last known state. */
	async refresh(): Promise<void> {
		this.maximized = await hostWindow.isMaximized().catch(() => this.maximized);
	}
}

export const windowControls = new WindowControlsState();
