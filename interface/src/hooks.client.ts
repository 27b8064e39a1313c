import type { ClientInit, HandleClientError } from '@sveltejs/kit';
import { installConsoleRing } from '$lib/core/diagnostics';
import { APP_VERSION } from '$lib/core/frame';
import { ignoringStorageFailure } from '$lib/core/storage';

const NEW_BUILD_SIGNS = [
	'Failed to fetch dynamically imported module',
	'dynamically imported module',
	'Importing a module script failed'
];
const RELOADED_AT_KEY = 'negova_build_reload_at';
const RELOAD_PAUSE_MS = 10_000;

export const init: ClientInit = () => {
	installConsoleRing();
	console.info('[version]', APP_VERSION);
};

function reloadOnce(): void {
	// A module still missing right after a reload must not make the page reload forever.
	const last = Number(ignoringStorageFailure(() => sessionStorage.getItem(RELOADED_AT_KEY), null));
	if (Date.now() - last < RELOAD_PAUSE_MS) return;
	ignoringStorageFailure(() => sessionStorage.setItem(RELOADED_AT_KEY, String(Date.now())), null);
	location.reload();
}

export const handleError: HandleClientError = ({ error, status }) => {
	// An address no screen answers is no fault of the program; the error page says so.
	if (status === 404) return { message: 'La página que buscas no existe.' };
	const message = error instanceof Error ? error.message : String(error);
	if (NEW_BUILD_SIGNS.some((sign) => message.includes(sign))) {
		reloadOnce();
		return { message: 'Actualizando la aplicación a la última versión...' };
	}
	console.error('[handleError]', error);
	return { message: 'Ocurrió un error inesperado.' };
};
