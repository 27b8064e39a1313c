export { STORAGE_KEYS, USER_BOUND_KEYS, type StorageKey } from './keys';
export {
	ignoringStorageFailure,
	readItem,
	writeItem,
	removeItem,
	removeUserBoundItems
} from './local-storage';
