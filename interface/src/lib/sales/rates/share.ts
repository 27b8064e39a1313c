import { isDesktop } from '$lib/core/api';
import { openExternalUrl } from '$lib/core/host/bridge';

/** Opens an outside address: the user's browser inside the desktop host, else a new tab. */
export async function openOutside(url: string): Promise<void> {
	if (isDesktop()) {
		try {
			await openExternalUrl(url);
			return;
		} catch (error) {
			console.error('[openOutside] El escritorio no pudo abrir la dirección:', error);
		}
	}
	window.open(url, '_blank', 'noopener');
}

/** Copies a text; false when the page may not write to the clipboard. */
export async function copyText(text: string): Promise<boolean> {
	try {
		await navigator.clipboard.writeText(text);
		return true;
	} catch (error) {
		console.warn('[copyText] No se pudo copiar:', error);
		return false;
	}
}
