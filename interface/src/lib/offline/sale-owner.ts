import type { SessionOrganization, SessionUser } from '$lib/core/session';

/** Who made a queued sale: it is only ever sent again under the same organization and user. */
export interface SaleOwner {
	org_id: string;
	user_id: string;
}

/** The signed-in person in their current organization; null when either is missing. */
export function saleOwner(source: {
	user: SessionUser | null;
	organization: SessionOrganization | null;
}): SaleOwner | null {
	const user_id = source.user?._id ?? source.user?.id;
	const org_id = source.organization?._id;
	return org_id && user_id ? { org_id, user_id } : null;
}

export function sameOwner(a: SaleOwner | null, b: SaleOwner | null): boolean {
	return a?.org_id === b?.org_id && a?.user_id === b?.user_id;
}
