import { ApiError, profileApi, type Invitacion } from '$lib/core/api';
import { caracasDateTime } from '$lib/core/dates';
import { roleDisplayName } from '$lib/core/session';

const readable = (i: Invitacion | null | undefined): i is Invitacion =>
	typeof i?._id === 'string' && typeof i.organization?.name === 'string';

/** The invitations waiting for the person; none when they cannot be read, so home works offline. */
export async function pendingInvitations(): Promise<Invitacion[]> {
	try {
		const { data } = await profileApi.invitations();
		return Array.isArray(data) ? data.filter(readable) : [];
	} catch {
		return [];
	}
}

export const invitationText = (i: Invitacion) =>
	`${i.organization.name} te invitó como ${roleDisplayName(i.role)}`;

/** "Vence el …" in Caracas time; nothing for a time stamp that cannot be read. */
export function expiryText(i: Invitacion): string | null {
	const when = caracasDateTime(i.expires_at);
	return when ? `Vence el ${when}` : null;
}

export const declineQuestion = (i: Invitacion) =>
	`¿Rechazar la invitación de ${i.organization.name}?`;

/** Used, declined or expired meanwhile: the service no longer has it for this person. */
export const invitationGone = (failure: unknown) =>
	failure instanceof ApiError && failure.status === 404;
