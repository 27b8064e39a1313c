// This device's customer directory, for lookups without the service. Its API is asynchronous so
// that it can move to IndexedDB without touching its callers.
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import {
	directoryEntries,
	entriesByName,
	entryByDocument,
	entryOf,
	withEntry,
	type DirectoryEntry,
	type SaleCustomer
} from './directory-entries';
import type { FoundCustomer } from './found-customer';

export interface CustomerDirectory {
	findByDocument(prefijo: string, numero: string): Promise<FoundCustomer | null>;
	searchByName(nombre: string): Promise<FoundCustomer[]>;
	/** Adds the customer of a registered sale unless the directory already has them. */
	add(customer: SaleCustomer): Promise<void>;
}

function stored(): DirectoryEntry[] {
	const kept = readItem(STORAGE_KEYS.clientesCache);
	return kept
		? directoryEntries(ignoringStorageFailure<unknown>(() => JSON.parse(kept), null))
		: [];
}

export const customerDirectory: CustomerDirectory = {
	findByDocument: (prefijo, numero) => Promise.resolve(entryByDocument(stored(), prefijo, numero)),
	searchByName: (nombre) => Promise.resolve(entriesByName(stored(), nombre)),
	add: (customer) => {
		const list = withEntry(stored(), entryOf(customer));
		if (list) writeItem(STORAGE_KEYS.clientesCache, JSON.stringify(list));
		return Promise.resolve();
	}
};
