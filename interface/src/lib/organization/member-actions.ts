import { roleKey } from '$lib/core/session';

/** What a viewer may do with one member's card. */
export interface MemberActions {
	assign: boolean;
	changeRole: boolean;
	remove: boolean;
	/** The waiter's or the kitchen member's extra right. */
	permissionSwitch: boolean;
}

const ASSIGNABLE = new Set(['employee', 'admin', 'viewer', 'cajero', 'mesero', 'cocina']);

export const isManager = (role: string | null | undefined) =>
	['owner', 'admin'].includes(roleKey(role));

export function memberActions(viewerRole: string, memberRole: string): MemberActions {
	const viewer = roleKey(viewerRole);
	const member = roleKey(memberRole);
	const manager = isManager(viewer);
	// Nobody acts on the owner, and administrators do not act on each other.
	const canAct = manager && member !== 'owner' && !(viewer === 'admin' && member === 'admin');
	return {
		assign: canAct && ASSIGNABLE.has(member),
		changeRole: canAct,
		remove: canAct && viewer === 'owner',
		permissionSwitch: manager && (member === 'mesero' || member === 'cocina')
	};
}
