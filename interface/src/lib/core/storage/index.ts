export {
	STORAGE_KEYS,
	STORAGE_PREFIXES,
	SESSION_PREFIXES,
	SESSION_KEYS,
	USER_BOUND_KEYS,
	type SessionKey,
	type StorageKey
} from './keys';
export {
	ignoringStorageFailure,
	readItem,
	writeItem,
	removeItem,
	removeUserBoundItems
} from './local-storage';
export { readSessionItem, writeSessionItem, removeSessionItem } from './session-storage';
export { idbStore, IndexedDbError, type IdbStore, type IdbStoreName } from './indexed-db';
