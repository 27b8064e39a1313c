import { ApiError, errorMessage } from '$lib/core/api';

export const NO_PERMISSION = 'No tienes permiso para ver la organización';

/** How a failed load of the view is told, and whether the screen gives way to /home. */
export function loadFailure(error: unknown): { message: string; goHome: boolean } {
	const message = errorMessage(error, 'Error al cargar organización');
	const lower = message.toLowerCase();
	// A refusal without the usual words is still a refusal.
	const forbidden =
		(error instanceof ApiError && error.status === 403) ||
		['403', 'forbidden', 'permiso'].some((word) => lower.includes(word));
	return forbidden ? { message: NO_PERMISSION, goHome: true } : { message, goHome: false };
}
