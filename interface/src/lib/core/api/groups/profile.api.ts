import { api, type FetchFn } from '../client';
import { enc } from '../query';
import type { Id, Payload } from '../types/common';
import type { Invitacion, InvitacionAceptada } from '../types/invitations';

export const profileApi = {
	get: (f?: FetchFn) => api.get('/profile/', f),
	update: (body: Payload, f?: FetchFn) => api.put('/profile/', body, f),
	changePassword: (body: Payload, f?: FetchFn) => api.post('/profile/password', body, f),
	getUiPrefs: (f?: FetchFn) => api.get('/profile/ui-prefs', f),
	updateUiPrefs: (body: Payload, f?: FetchFn) => api.put('/profile/ui-prefs', body, f),
	invitations: (f?: FetchFn) => api.get<Invitacion[]>('/profile/invitations', f),
	/** Joins the organization; the session moves into it too. */
	acceptInvitation: (id: Id, f?: FetchFn) =>
		api.post<InvitacionAceptada>(`/profile/invitations/${enc(id)}/accept`, undefined, f),
	declineInvitation: (id: Id, f?: FetchFn) =>
		api.post(`/profile/invitations/${enc(id)}/decline`, undefined, f)
};
