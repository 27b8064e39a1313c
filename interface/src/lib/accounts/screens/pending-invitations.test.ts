import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError, profileApi, type Envelope, type Invitacion } from '$lib/core/api';
import {
	expiryText,
	invitationGone,
	invitationText,
	pendingInvitations
} from './pending-invitations';

const invitation = (extra: Partial<Invitacion> = {}): Invitacion => ({
	_id: '0123456789abcdef01234567',
	organization: { _id: 'fedcba9876543210fedcba98', name: 'Pizzería Roma' },
	role: 'cajero',
	invited_at: '2026-12-10T15:00:00Z',
	expires_at: '2026-12-18T02:30:00Z',
	...extra
});

describe('pending invitations', () => {
	afterEach(() => vi.restoreAllMocks());

	const answer = (data: unknown) => (): Promise<Envelope<Invitacion[]>> =>
		Promise.resolve({ success: true, data: data as Invitacion[] });
	const failing = (failure: Error) => (): Promise<Envelope<Invitacion[]>> =>
		Promise.reject(failure);

	it.each([
		['keeps readable ones, in order', answer([invitation(), { _id: 'x' }, null]), [invitation()]],
		['no list', answer({ invitations: [] }), []],
		['signed out', failing(new ApiError(401, 'No autenticado')), []],
		['unreachable', failing(new Error('No se pudo conectar con el servidor.')), []]
	])('%s', async (_what, call, shown) => {
		vi.spyOn(profileApi, 'invitations').mockImplementation(call);
		expect(await pendingInvitations()).toEqual(shown);
	});

	it.each([
		['cajero', 'Pizzería Roma te invitó como Cajero'],
		['ADMIN', 'Pizzería Roma te invitó como Administrador'],
		['socio', 'Pizzería Roma te invitó como socio']
	])('role %s reads "%s"', (role, text) => {
		expect(invitationText(invitation({ role }))).toBe(text);
	});

	it.each([
		// Caracas is UTC−4: the evening before the UTC day.
		['2026-12-18T02:30:00Z', 'Vence el 17/12/2026, 22:30'],
		['pronto', null]
	])('expiry %s reads %j', (expires_at, text) => {
		expect(expiryText(invitation({ expires_at }))).toBe(text);
	});

	it.each([
		[new ApiError(404, 'La invitación no existe o ya no está disponible.'), true],
		[new ApiError(403, 'Sin permiso'), false],
		[new Error('No se pudo conectar con el servidor.'), false]
	])('%s leaves the list: %s', (failure, gone) => {
		expect(invitationGone(failure)).toBe(gone);
	});
});
