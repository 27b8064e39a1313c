import { formatNumber } from '$lib/core/money';

/** Refusals of a queued sale's data after which it is discarded. */
export const MAX_REJECTIONS = 5;

export const DISCARDED_TEXT = `Una venta con datos inválidos no pudo sincronizarse tras ${MAX_REJECTIONS} intentos y fue descartada.`;
export const DISCARDED_OPENING_TEXT = `Una apertura de caja con datos inválidos no pudo sincronizarse tras ${MAX_REJECTIONS} intentos y fue descartada.`;
export const NOTHING_SYNCED_TEXT =
	'No se pudo sincronizar. Verifica tu conexión e intenta de nuevo.';

const count = (n: number) => formatNumber(n, { maximumFractionDigits: 0 });

export const syncedText = (n: number): string =>
	n === 1
		? `${count(n)} venta sincronizada correctamente`
		: `${count(n)} ventas sincronizadas correctamente`;

export const pendingText = (n: number): string =>
	n === 1
		? `${count(n)} venta pendiente de sincronizar`
		: `${count(n)} ventas pendientes de sincronizar`;
