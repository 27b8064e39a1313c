/** Every local-storage key of the program, declared once. */
export const STORAGE_KEYS = {
	bearerToken: 'negova_bearer_token',
	/** Local day (YYYY-MM-DD) of the last manual exchange-rate refresh. */
	lastTasaRefreshDate: 'last_tasa_refresh_date',
	authSnapshot: 'negova_auth_snapshot_v1',
	hasPasskey: 'has_passkey',
	ventasConfig: 'ventasConfig',
	autoSyncSettings: 'autoSyncSettings',
	theme: 'theme',
	/** The last exchange-rate record (`data` of GET /tasa/), for offline use. */
	tasasCache: 'negova_tasas_cache_v1',
	calcPreferredMode: 'negova_calc_preferred_mode'
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

/**
 * Whether a key holds something of the signed-in person. Every key must answer, so a new
 * cache or queue cannot be forgotten by sign-out and account deletion.
 */
const USER_BOUND: Record<keyof typeof STORAGE_KEYS, boolean> = {
	bearerToken: true,
	lastTasaRefreshDate: false,
	authSnapshot: true,
	hasPasskey: true,
	ventasConfig: true,
	autoSyncSettings: true,
	theme: false,
	tasasCache: false,
	calcPreferredMode: false
};

export const USER_BOUND_KEYS: readonly StorageKey[] = (
	Object.keys(USER_BOUND) as (keyof typeof STORAGE_KEYS)[]
)
	.filter((name) => USER_BOUND[name])
	.map((name) => STORAGE_KEYS[name]);
