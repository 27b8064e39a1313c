import { clearBearerToken } from '../api';
import {
	ignoringStorageFailure,
	readItem,
	removeUserBoundItems,
	STORAGE_KEYS,
	writeItem
} from '../storage';
import type {
	OrganizationMembership,
	SessionOrganization,
	SessionRecord,
	SessionUser
} from './session-types';

/** Who is signed in, for the whole interface; refreshed by the root loader on every navigation. */
export class SessionStore {
	user = $state<SessionUser | null>(null);
	organization = $state<SessionOrganization | null>(null);
	organizations = $state<OrganizationMembership[]>([]);
	permissions = $state<string[]>([]);
	role = $state<string | null>(null);
	modules = $state<string[]>([]);
	warehouse_id = $state<string | null>(null);
	cocina_puede_gestionar_stock = $state(false);
	mesero_puede_cobrar = $state(false);
	plan = $state<string | null>(null);
	loaded = $state(false);

	readonly signedIn = $derived(this.user !== null);

	// Not reactive: only tells an answer that was asked for before a sign-in from a newer one.
	#changes = 0;

	set(session: SessionRecord): void {
		this.#changes += 1;
		this.user = session.user ?? null;
		this.organization = session.organization ?? null;
		this.organizations = session.organizations ?? [];
		this.permissions = session.permissions ?? [];
		this.role = session.role ?? null;
		this.modules = session.modules ?? session.organization?.modules ?? [];
		this.warehouse_id = session.warehouse_id ?? null;
		this.cocina_puede_gestionar_stock = session.cocina_puede_gestionar_stock ?? false;
		this.mesero_puede_cobrar = session.mesero_puede_cobrar ?? false;
		this.plan = session.organization?.subscription_plan ?? null;
		this.loaded = true;
		if (this.user) writeItem(STORAGE_KEYS.authSnapshot, JSON.stringify(session));
	}

	/** Signed out: nothing of the person stays in memory or in this device's storage. */
	clear(): void {
		this.set({});
		removeUserBoundItems();
		clearBearerToken();
	}

	/** A mark for `forgetUnlessChanged`, taken before asking the service who is signed in. */
	mark(): number {
		return this.#changes;
	}

	/** Signs out on a "nobody" answer, unless someone signed in while it was on its way. */
	forgetUnlessChanged(mark: number): void {
		if (mark === this.#changes) this.clear();
	}

	/** The last known session, for starting without a connection. */
	readSnapshot(): SessionRecord | null {
		const text = readItem(STORAGE_KEYS.authSnapshot);
		if (!text) return null;
		// An unreadable snapshot counts as absent, like any storage failure.
		const parsed = ignoringStorageFailure<unknown>(() => JSON.parse(text), null);
		return parsed && typeof parsed === 'object' && !Array.isArray(parsed)
			? (parsed as SessionRecord)
			: null;
	}

	hasPermission(key: string): boolean {
		return this.permissions.includes('*') || this.permissions.includes(key);
	}
}

export const session = new SessionStore();
