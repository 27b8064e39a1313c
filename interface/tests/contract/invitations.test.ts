// Invitations to an address that already has an account: mailed like any other, joined only by
// accepting them signed in, and answered only by the person they are addressed to.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	ApiError,
	authApi,
	organizationApi,
	profileApi,
	setApiBase,
	type FetchFn
} from '$lib/core/api';
import type { OrganizationView } from '$lib/core/api/types/organization';
import { databaseKinds, startService, type RunningService } from './harness';
import {
	cookieJarFetch,
	invitationToken,
	registerInvited,
	signedUpOwner,
	statusOf
} from './auth-support';

const GONE = 'La invitación no existe o ya no está disponible.';

/** The ApiError a call ended with, or null when it succeeded. */
const refusal = (call: Promise<unknown>) =>
	call.then(
		() => null,
		(e: unknown) => e
	);

interface Business {
	browser: FetchFn;
	orgId: string;
}

interface Me {
	organization: { _id: string };
	organizations: { organization_id: string }[];
	role: string;
}

const me = async (who: FetchFn) => (await authApi.me(who)).data as Me;

const pending = async (who: FetchFn) => (await profileApi.invitations(who)).data ?? [];

const members = async (owner: Business) =>
	((await organizationApi.get(owner.browser)).data as OrganizationView).users.map((u) => ({
		email: u.email,
		role: u.role
	}));

describe.each(databaseKinds())('invitations of existing accounts on %s', (database) => {
	let service: RunningService;

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	/** A signed-in owner whose business carries `name`. */
	const business = async (email: string, name: string): Promise<Business> => {
		const browser = await signedUpOwner(service, email);
		await organizationApi.updateSettings({ name }, browser);
		return { browser, orgId: (await me(browser)).organization._id };
	};

	it('an existing account is invited like a new address and joins only by accepting', async () => {
		const owner = await business('duena.sol@example.com', 'Bodega Sol');
		const person = await signedUpOwner(service, 'persona@example.com');
		const ownOrg = (await me(person)).organization._id;

		const answers = [
			[
				await organizationApi.inviteUser('Persona@Example.com', 'employee', owner.browser),
				'persona'
			],
			[await organizationApi.inviteUser('nueva@example.com', 'employee', owner.browser), 'nueva']
		] as const;
		for (const [answer, who] of answers) {
			expect(answer, who).toMatchObject({ success: true, message: 'Invitación enviada' });
			// Nothing tells the inviter whether the address had an account.
			expect(answer.data, who).toEqual({
				email: `${who}@example.com`,
				role: 'employee',
				expires_at: expect.any(String)
			});
		}
		expect(await members(owner)).not.toContainEqual(
			expect.objectContaining({ email: 'persona@example.com' })
		);

		// The mailed link cannot make a second account of that address.
		const token = await invitationToken(service.dataDir, 'persona@example.com');
		const signUp = await refusal(registerInvited('persona@example.com', token, cookieJarFetch()));
		expect(signUp).toBeInstanceOf(ApiError);
		expect(signUp).toMatchObject({
			status: 409,
			message: 'Ya tienes una cuenta con este correo. Inicia sesión para aceptar la invitación.',
			data: { reason: 'invitation_sign_in' }
		});

		const listed = await pending(person);
		expect(listed).toEqual([
			{
				_id: expect.stringMatching(/^[0-9a-f]{24}$/),
				organization: { _id: owner.orgId, name: 'Bodega Sol' },
				role: 'employee',
				invited_at: expect.any(String),
				expires_at: (answers[0][0].data as { expires_at: string }).expires_at
			}
		]);
		const id = listed[0]!._id;

		const accepted = await profileApi.acceptInvitation(id, person);
		expect(accepted).toMatchObject({
			success: true,
			message: 'Te uniste a Bodega Sol.',
			data: { organization: { _id: owner.orgId, name: 'Bodega Sol' }, role: 'employee' }
		});
		expect(await members(owner)).toContainEqual({ email: 'persona@example.com', role: 'employee' });
		const after = await me(person);
		expect(after.organization._id).toBe(owner.orgId);
		expect(after.role).toBe('employee');
		expect(after.organizations.map((o) => o.organization_id).sort()).toEqual(
			[ownOrg, owner.orgId].sort()
		);
		expect(await pending(person)).toEqual([]);
		expect(await refusal(profileApi.acceptInvitation(id, person))).toMatchObject({
			status: 404,
			message: GONE
		});
	});

	it('a declined invitation is gone and joins nobody; only its addressee answers it', async () => {
		const owner = await business('jefe.luna@example.com', 'Ferretería Luna');
		const person = await signedUpOwner(service, 'invitado@example.com');
		const other = await signedUpOwner(service, 'vecina@example.com');
		const ownOrg = (await me(person)).organization._id;
		await organizationApi.inviteUser('invitado@example.com', 'viewer', owner.browser);
		const [invitation] = await pending(person);
		const id = invitation!._id;

		expect(await pending(other)).toEqual([]);
		const foreign: [string, () => Promise<unknown>][] = [
			['accepted by another person', () => profileApi.acceptInvitation(id, other)],
			['declined by another person', () => profileApi.declineInvitation(id, other)],
			[
				'an unknown invitation',
				() => profileApi.acceptInvitation('0123456789abcdef01234567', person)
			]
		];
		for (const [what, call] of foreign) {
			expect.soft(await refusal(call()), what).toMatchObject({ status: 404, message: GONE });
		}
		expect(await pending(person)).toHaveLength(1);

		expect(await profileApi.declineInvitation(id, person)).toMatchObject({
			success: true,
			message: 'Invitación rechazada',
			data: null
		});
		expect(await pending(person)).toEqual([]);
		expect(await members(owner)).not.toContainEqual(
			expect.objectContaining({ email: 'invitado@example.com' })
		);
		expect((await me(person)).organization._id).toBe(ownOrg);
		for (const answer of [profileApi.acceptInvitation, profileApi.declineInvitation]) {
			expect(await statusOf(answer(id, person))).toBe(404);
		}
	});
});
