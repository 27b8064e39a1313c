// The program's one IndexedDB database. Records that must survive quota trouble and bad
// neighbours (the offline sale queue) live here rather than in local storage.

const DATABASE = 'negova';

/** Every store of the database and the member that keys its records. Raise VERSION with it. */
const STORES = {
	/** The offline sale queue: one record per sale, keyed by its `id`. */
	ventas_offline: 'id'
} as const;
const VERSION = 1;

export type IdbStoreName = keyof typeof STORES;

/** One store of the database. Values read back are `unknown`: callers check their shape. */
export interface IdbStore {
	get(key: string): Promise<unknown>;
	/** Resolves once the write is committed. */
	put(value: object): Promise<void>;
	delete(key: string): Promise<void>;
	list(): Promise<unknown[]>;
}

/** Any failure to open, read or write the database. */
export class IndexedDbError extends Error {
	constructor(what: string, cause?: unknown) {
		const reason =
			cause instanceof Error
				? `${cause.name}: ${cause.message}`
				: typeof cause === 'string'
					? cause
					: '';
		super(`IndexedDB ${what} failed${reason ? ` (${reason})` : ''}`, { cause });
		this.name = 'IndexedDbError';
	}
}

let opening: Promise<IDBDatabase> | null = null;

function openDatabase(): Promise<IDBDatabase> {
	opening ??= new Promise<IDBDatabase>((resolve, reject) => {
		const factory = globalThis.indexedDB;
		if (!factory) throw new IndexedDbError('open', 'not available');
		const request = factory.open(DATABASE, VERSION);
		request.onupgradeneeded = () => {
			const db = request.result;
			for (const [name, keyPath] of Object.entries(STORES))
				if (!db.objectStoreNames.contains(name)) db.createObjectStore(name, { keyPath });
		};
		request.onsuccess = () => {
			const db = request.result;
			// A newer build in another tab needs this connection gone to upgrade; the next call reopens.
			db.onversionchange = () => {
				db.close();
				opening = null;
			};
			db.onclose = () => (opening = null);
			resolve(db);
		};
		request.onerror = () => reject(new IndexedDbError('open', request.error));
	}).catch((error: unknown) => {
		opening = null;
		throw error instanceof IndexedDbError ? error : new IndexedDbError('open', error);
	});
	return opening;
}

/** Runs one request in its own transaction and settles when the transaction has ended. */
async function transact<T>(
	what: string,
	store: IdbStoreName,
	mode: IDBTransactionMode,
	action: (objects: IDBObjectStore) => IDBRequest<T>
): Promise<T> {
	const db = await openDatabase();
	return new Promise<T>((resolve, reject) => {
		const fail = (cause: unknown) => reject(new IndexedDbError(`${what} in ${store}`, cause));
		try {
			// A sale written to the queue must survive a power cut as soon as it is reported stored.
			const tx = db.transaction(store, mode, { durability: 'strict' });
			const request = action(tx.objectStore(store));
			tx.oncomplete = () => resolve(request.result);
			tx.onabort = () => fail(tx.error ?? request.error);
		} catch (error) {
			fail(error);
		}
	});
}

/** The store `name`; the database opens on first use and reopens after it was closed. */
export function idbStore(name: IdbStoreName): IdbStore {
	return {
		get: (key) => transact('get', name, 'readonly', (s) => s.get(key)),
		put: async (value) => {
			await transact('put', name, 'readwrite', (s) => s.put(value));
		},
		delete: (key) => transact('delete', name, 'readwrite', (s) => s.delete(key)),
		list: () => transact('list', name, 'readonly', (s) => s.getAll())
	};
}
