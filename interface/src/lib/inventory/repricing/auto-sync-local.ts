// This device's copy of the automatic re-pricing settings, used when the service cannot be reached.
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { autoSyncConfigOf, type AutoSyncConfig } from './repricing-wire';

/** The stored shape: its own member names, not the service's. */
interface LocalAutoSync {
	enabled: boolean;
	warehouse: string;
	tasa: string;
	frequency: number;
	lastSync: string | null;
	nextSync: string | null;
}

export function rememberAutoSync(config: AutoSyncConfig): void {
	const local: LocalAutoSync = {
		enabled: config.enabled,
		warehouse: config.warehouse_id,
		tasa: config.tasa,
		frequency: config.frequency,
		lastSync: config.last_sync,
		nextSync: config.next_sync
	};
	writeItem(STORAGE_KEYS.autoSyncSettings, JSON.stringify(local));
}

/** The remembered settings; null when there are none or they cannot be read. */
export function rememberedAutoSync(): AutoSyncConfig | null {
	const text = readItem(STORAGE_KEYS.autoSyncSettings);
	const parsed = text ? ignoringStorageFailure<unknown>(() => JSON.parse(text), null) : null;
	if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return null;
	const local = parsed as Partial<Record<keyof LocalAutoSync, unknown>>;
	return autoSyncConfigOf({
		enabled: local.enabled,
		warehouse_id: local.warehouse,
		tasa: local.tasa,
		frequency: local.frequency,
		last_sync: local.lastSync,
		next_sync: local.nextSync
	});
}
