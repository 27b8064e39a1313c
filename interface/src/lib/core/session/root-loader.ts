import { accessRedirect } from './role-access';
import type {
	OrganizationMembership,
	SessionOrganization,
	SessionRecord,
	SessionUser
} from './session-types';

/** What the root loader hands to every screen. */
export interface RootData {
	user: SessionUser | null;
	organization: SessionOrganization | null;
	organizations: OrganizationMembership[];
	permissions: string[];
	role: string | null;
	modules: string[];
	warehouse_id: string | null;
	cocina_puede_gestionar_stock: boolean;
	mesero_puede_cobrar: boolean;
	authed: boolean;
	/** The service could not be asked who is signed in. */
	authCheckFailed: boolean;
	/** The data comes from this device's session snapshot. */
	isOffline: boolean;
}

export type RootOutcome = { redirect: string } | { data: RootData };

export interface RootLoaderInput {
	url: URL;
	/** The platform's own online flag. */
	online: boolean;
	readSnapshot: () => SessionRecord | null;
	/** `GET /auth/me` as the envelope; rejects with an error carrying `status` for an HTTP failure. */
	fetchMe: () => Promise<{ data?: SessionRecord | null } | null>;
	/** The service said nobody is signed in (401): forget the person on this device. */
	forgetSession: () => void;
}

/** Public catalogue sites are served under their own host names. */
export function isCatalogueHost(hostname: string): boolean {
	return hostname.includes('catalogo.') || hostname.includes('menu.');
}

function sessionData(record: SessionRecord, isOffline: boolean): RootData {
	return {
		user: record.user ?? null,
		organization: record.organization ?? null,
		organizations: record.organizations ?? [],
		permissions: record.permissions ?? [],
		role: record.role ?? null,
		modules: record.modules ?? record.organization?.modules ?? [],
		warehouse_id: record.warehouse_id ?? null,
		cocina_puede_gestionar_stock: record.cocina_puede_gestionar_stock ?? false,
		mesero_puede_cobrar: record.mesero_puede_cobrar ?? false,
		authed: true,
		authCheckFailed: false,
		isOffline
	};
}

const signedOut = (authCheckFailed = false): { data: RootData } => ({
	data: { ...sessionData({}, false), authed: false, authCheckFailed }
});

// The role and kind-of-business rules hold wherever the session came from, snapshot included.
function admitted(record: SessionRecord, path: string, isOffline: boolean): RootOutcome {
	const target = accessRedirect(record, path);
	return target ? { redirect: target } : { data: sessionData(record, isOffline) };
}

const statusOf = (error: unknown): number | undefined =>
	typeof (error as { status?: unknown } | null)?.status === 'number'
		? (error as { status: number }).status
		: undefined;

/** Who is signed in and whether they may open the address; the first step that decides wins. */
export async function loadRoot(input: RootLoaderInput): Promise<RootOutcome> {
	const { url } = input;
	if (isCatalogueHost(url.hostname)) return signedOut();
	// The administration console has its own sign-in.
	if (url.pathname.startsWith('/admin')) return signedOut();

	const snapshot = input.readSnapshot();
	const knownUser = snapshot?.user ? snapshot : null;
	if (!input.online && knownUser) return admitted(knownUser, url.pathname, true);

	let me: SessionRecord | null | undefined;
	try {
		me = (await input.fetchMe())?.data;
	} catch (error) {
		if (statusOf(error) === 401) {
			// A session revoked elsewhere must not reopen offline as the previous person.
			input.forgetSession();
			return signedOut();
		}
		// Unreachable, timed out or failing: keep working with what this device knows.
		return knownUser ? admitted(knownUser, url.pathname, true) : signedOut(true);
	}
	if (!me) return signedOut(true);
	return admitted(me, url.pathname, false);
}
