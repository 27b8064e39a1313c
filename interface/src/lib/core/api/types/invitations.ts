// Invitations addressed to the signed-in person's e-mail, as the service lists and answers them.
import type { Id } from './common';

/** The organization an invitation comes from. */
export interface InvitacionOrganization {
	_id: Id;
	name: string;
}

/** A pending, unexpired invitation of `profileApi.invitations`. */
export interface Invitacion {
	_id: Id;
	organization: InvitacionOrganization;
	role: string;
	invited_at: string;
	expires_at: string;
}

/** `data` of `profileApi.acceptInvitation`: the organization joined and the role held there. */
export interface InvitacionAceptada {
	organization: InvitacionOrganization;
	role: string;
}
