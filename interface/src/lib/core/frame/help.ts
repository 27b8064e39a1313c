import { openExternalUrl } from '../host/bridge';

/** The product's public help page; a build setting (`VITE_NEGOVA_HELP_URL`). */
export const HELP_URL: string =
	(import.meta.env.VITE_NEGOVA_HELP_URL as string | undefined) || 'https://negova.app/ayuda';

/** Opens the help page in the user's browser; if the host cannot, the page asks for a new window. */
export async function openHelp(): Promise<void> {
	try {
		await openExternalUrl(HELP_URL);
	} catch (error) {
		console.error('Error abriendo manual en navegador:', error);
		window.open(HELP_URL, '_blank', 'noopener');
	}
}
