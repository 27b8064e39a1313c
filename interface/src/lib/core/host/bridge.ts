/** What the host delivers to a `listen` callback. */
export interface HostEvent<P = unknown> {
	event: string;
	payload: P;
}

/** The object the desktop host places in the page before any page script runs. */
export interface HostBridge {
	invoke(op: string, args?: object): Promise<unknown>;
	listen?(event: string, callback: (event: HostEvent) => void): Promise<() => unknown>;
}

function hostBridge(): HostBridge | undefined {
	if (typeof window === 'undefined') return undefined;
	return window.__NEGOVA_HOST__ ?? undefined;
}

const outsideHost = () => new Error('Función disponible solo en la aplicación de escritorio.');

/** True when the page runs inside the desktop host. */
export function isDesktop(): boolean {
	return hostBridge() !== undefined;
}

/** Calls an operation of the desktop host; refuses outside it. */
export function invokeHost(op: string, args?: object): Promise<unknown> {
	const bridge = hostBridge();
	if (!bridge) return Promise.reject(outsideHost());
	return bridge.invoke(op, args);
}

/** Subscribes to an event of the host; resolves with the function that ends the subscription. */
export async function listenHost(
	event: string,
	callback: (event: HostEvent) => void
): Promise<() => void> {
	const bridge = hostBridge();
	if (!bridge?.listen) throw outsideHost();
	const unlisten = await bridge.listen(event, callback);
	return () => void Promise.resolve(unlisten()).catch(ignoreWindowFailure);
}

/**
 * Window requests ignore their own errors: a failed minimize or state query leaves the
 * page as it was, and there is nothing the person could do about it.
 */
function ignoreWindowFailure(): void {}

/** The operations on the main window that the interface may use. */
export const hostWindow = {
	isMaximized: async (): Promise<boolean> => (await invokeHost('is_maximized')) === true,
	onResize: (callback: () => void) => listenHost('resize', callback),
	minimize: () => void invokeHost('minimize').catch(ignoreWindowFailure),
	toggleMaximize: () => void invokeHost('toggle_maximize').catch(ignoreWindowFailure),
	/** Hides the window to the tray; the program keeps running. */
	close: () => void invokeHost('close').catch(ignoreWindowFailure),
	/** Must run while the primary button that started the drag is still down. */
	startDragging: () => void invokeHost('start_dragging').catch(ignoreWindowFailure)
};

/** Hands an address to the desktop's default handler (the user's browser for web addresses). */
export async function openExternalUrl(url: string): Promise<void> {
	await invokeHost('open_external_url', { url });
}
