// The last known open cash session of each warehouse, kept on this device so the point of sale
// can go on selling in its shift while the service cannot be reached.
import type { SesionCaja } from '$lib/core/api';
import {
	ignoringStorageFailure,
	readItem,
	removeItem,
	STORAGE_PREFIXES,
	writeItem
} from '$lib/core/storage';

type KeptListener = (session: SesionCaja) => void;

const listeners = new Set<KeptListener>();

const keyOf = (warehouseId: string) => `${STORAGE_PREFIXES.cajaSession}${warehouseId}` as const;

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

/** `value` when it reads as a cash session the screens can show; null for anything else. */
export function asCashSession(value: unknown): SesionCaja | null {
	if (!isRecord(value)) return null;
	const { _id, monto_inicial, ingresos, egresos } = value;
	const readable =
		typeof _id === 'string' &&
		_id !== '' &&
		isRecord(monto_inicial) &&
		Array.isArray(ingresos) &&
		Array.isArray(egresos);
	return readable ? (value as unknown as SesionCaja) : null;
}

export function keptCashSession(warehouseId: string): SesionCaja | null {
	const text = readItem(keyOf(warehouseId));
	if (!text) return null;
	return asCashSession(ignoringStorageFailure<unknown>(() => JSON.parse(text), null));
}

/** Keeps the session as its warehouse's copy and tells those who follow the copies. */
export function keepCashSession(session: SesionCaja): void {
	if (!session.warehouse_id) return;
	writeItem(keyOf(session.warehouse_id), JSON.stringify(session));
	for (const listener of listeners) listener(session);
}

export function forgetCashSession(warehouseId: string): void {
	removeItem(keyOf(warehouseId));
}

/** Calls `listener` with every session kept from now on; the answer stops it. */
export function onCashSessionKept(listener: KeptListener): () => void {
	listeners.add(listener);
	return () => listeners.delete(listener);
}
