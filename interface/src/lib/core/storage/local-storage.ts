import { USER_BOUND_KEYS, type StorageKey } from './keys';

/**
 * Storage can be missing, full or blocked (private windows, quota). No screen may stop
 * for that: a failed read counts as absent and a failed write is dropped.
 */
export function ignoringStorageFailure<T>(action: () => T, fallback: T): T {
	try {
		return action();
	} catch {
		return fallback;
	}
}

export function readItem(key: StorageKey): string | null {
	return ignoringStorageFailure(() => globalThis.localStorage.getItem(key), null);
}

export function writeItem(key: StorageKey, value: string): void {
	ignoringStorageFailure(() => globalThis.localStorage.setItem(key, value), undefined);
}

export function removeItem(key: StorageKey): void {
	ignoringStorageFailure(() => globalThis.localStorage.removeItem(key), undefined);
}

/** Sign-out and account deletion: nothing of the person may stay on this device. */
export function removeUserBoundItems(): void {
	for (const key of USER_BOUND_KEYS) removeItem(key);
}
