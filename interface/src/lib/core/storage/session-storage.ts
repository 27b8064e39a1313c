import type { SessionKey } from './keys';
import { ignoringStorageFailure } from './local-storage';

export function readSessionItem(key: SessionKey): string | null {
	return ignoringStorageFailure(() => globalThis.sessionStorage.getItem(key), null);
}

export function writeSessionItem(key: SessionKey, value: string): void {
	ignoringStorageFailure(() => globalThis.sessionStorage.setItem(key, value), undefined);
}

export function removeSessionItem(key: SessionKey): void {
	ignoringStorageFailure(() => globalThis.sessionStorage.removeItem(key), undefined);
}
