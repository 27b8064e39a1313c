import type { RootData } from './root-loader';
import type { SessionStore } from './session.svelte';
import type { SessionRecord } from './session-types';

// The loader's own flags are not part of the session record (nor of its snapshot).
function sessionMembers(data: RootData): SessionRecord {
	const record: SessionRecord = { ...data };
	delete record.authed;
	delete record.authCheckFailed;
	delete record.isOffline;
	return record;
}

/**
 * Brings the session store in line with the root loader's answer. A failed check or data from
 * the snapshot never signs the person out: only the service saying "nobody" does.
 */
export function keepSessionInStep(store: SessionStore, data: RootData): void {
	if (data.authed && data.user) {
		store.set(sessionMembers(data));
	} else if (store.user && !data.authCheckFailed && !data.isOffline) {
		store.clear();
	} else if (!store.user) {
		store.loaded = true;
	}
}
