import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	ApiError,
	authApi,
	organizationApi,
	setApiBase,
	type Envelope,
	type FetchFn
} from '$lib/core/api';
import type { OrganizationMember, OrganizationView } from '$lib/core/api/types/organization';
import { databaseKinds, startService, type RunningService } from './harness';
import {
	cookieJarFetch,
	invitationToken,
	registerInvited,
	signedUpOwner,
	statusOf
} from './auth-support';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);

interface Person {
	browser: FetchFn;
	userId: string;
}

async function signedIn(browser: FetchFn): Promise<Person> {
	const me = (await authApi.me(browser)).data as { user: { _id: string } };
	return { browser, userId: me.user._id };
}

const view = async (who: Person) =>
	(await organizationApi.get(who.browser)).data as OrganizationView;

const memberOf = async (who: Person, userId: string): Promise<OrganizationMember | undefined> =>
	(await view(who)).users.find((u) => u.user_id === userId);

describe.each(databaseKinds())('organization and team on %s', (database) => {
	let service: RunningService;

	const signUp = async (email: string, plan = 'starter'): Promise<Person> =>
		signedIn(await signedUpOwner(service, email, plan));

	// Invited by `by`, signed up through the link's token: signed in at once.
	const join = async (by: Person, email: string, role: string): Promise<Person> => {
		await organizationApi.inviteUser(email, role, by.browser);
		const browser = cookieJarFetch();
		await registerInvited(email, await invitationToken(service.dataDir, email), browser);
		return signedIn(browser);
	};

	beforeAll(async () => {
		service = await startService({ database });
		setApiBase(service.url);
	});
	afterAll(() => service?.stop());

	it('refuses every team change the caller may not make', async () => {
		const owner = await signUp('duena@example.com');
		const admin = await join(owner, 'admin1@example.com', 'admin');
		const admin2 = await join(owner, 'admin2@example.com', 'admin');
		const employee = await join(owner, 'empleado@example.com', 'employee');
		const otherOwner = await signUp('otra@example.com');
		const stranger = await join(otherOwner, 'ajeno@example.com', 'viewer');

		const cases: [string, () => Promise<unknown>, number][] = [
			[
				'admin on another admin',
				() => organizationApi.changeRole(admin2.userId, 'employee', admin.browser),
				403
			],
			[
				'admin on the owner',
				() => organizationApi.changeRole(owner.userId, 'viewer', admin.browser),
				403
			],
			['admin removes', () => organizationApi.removeUser(employee.userId, admin.browser), 403],
			[
				'admin grants admin',
				() => organizationApi.changeRole(employee.userId, 'admin', admin.browser),
				403
			],
			[
				'admin invites an admin',
				() => organizationApi.inviteUser('x@example.com', 'admin', admin.browser),
				403
			],
			['employee reads the team', () => organizationApi.get(employee.browser), 403],
			[
				'employee changes a role',
				() => organizationApi.changeRole(admin.userId, 'viewer', employee.browser),
				403
			],
			[
				'owner demotes self',
				() => organizationApi.changeRole(owner.userId, 'admin', owner.browser),
				403
			],
			['owner removes self', () => organizationApi.removeUser(owner.userId, owner.browser), 403],
			[
				'member of another organization',
				() => organizationApi.removeUser(stranger.userId, owner.browser),
				404
			],
			[
				'restaurant role in a shop',
				() => organizationApi.changeRole(employee.userId, 'mesero', owner.browser),
				422
			],
			[
				'waiter right on an employee',
				() => organizationApi.meseroPermisos(employee.userId, true, owner.browser),
				422
			],
			[
				'a warehouse of nowhere',
				() =>
					organizationApi.assignWarehouse(
						employee.userId,
						'0123456789abcdef01234567',
						null,
						null,
						owner.browser
					),
				422
			],
			[
				'an address already a member',
				() => organizationApi.inviteUser('empleado@example.com', 'viewer', owner.browser),
				409
			]
		];
		for (const [what, call, status] of cases) {
			expect.soft(await statusOf(call()), what).toBe(status);
		}
		const refusal = await organizationApi
			.removeUser(employee.userId, admin.browser)
			.catch((e: unknown) => e);
		expect((refusal as ApiError).message).toBe('Solo el propietario puede remover usuarios.');

		expect((await memberOf(owner, admin2.userId))?.role).toBe('admin');
		expect(await memberOf(owner, stranger.userId)).toBeUndefined();
		const changed = await organizationApi.changeRole(employee.userId, 'viewer', admin.browser);
		expect(changed.message).toBe('Rol actualizado exitosamente');
		expect((await memberOf(owner, employee.userId))?.role).toBe('viewer');
		const assigned = await organizationApi.assignWarehouse(
			employee.userId,
			null,
			null,
			null,
			owner.browser
		);
		expect(assigned.message).toBe('Almacén asignado exitosamente');
		await organizationApi.removeUser(employee.userId, owner.browser);
		expect(await memberOf(owner, employee.userId)).toBeUndefined();
		// The removed person keeps a session but no right in that organization.
		expect(await statusOf(organizationApi.get(employee.browser))).toBe(403);
	});

	it('an invitation link serves once and only its own address', async () => {
		const owner = await signUp('jefa@example.com');
		await organizationApi.inviteUser('luis@example.com', 'employee', owner.browser);
		const token = await invitationToken(service.dataDir, 'luis@example.com');
		expect(await statusOf(registerInvited('pedro@example.com', token, cookieJarFetch()))).toBe(403);
		const answer = (await registerInvited(
			'luis@example.com',
			token,
			cookieJarFetch()
		)) as Envelope<{
			next: string;
			role: string;
		}>;
		expect(answer.data).toMatchObject({ next: 'welcome', role: 'employee' });
		expect(await statusOf(registerInvited('luis2@example.com', token, cookieJarFetch()))).toBe(400);
	});

	it('a waiter may be allowed to charge and the right reaches the session', async () => {
		const owner = await signUp('fonda@example.com', 'food');
		const mesero = await join(owner, 'mesero@example.com', 'mesero');
		const on = await organizationApi.meseroPermisos(mesero.userId, true, owner.browser);
		expect(on).toMatchObject({
			success: true,
			message: 'Cobro habilitado para el mesero',
			data: { user_id: mesero.userId, mesero_puede_cobrar: true }
		});
		const me = (await authApi.me(mesero.browser)).data as {
			permissions: string[];
			mesero_puede_cobrar: boolean;
		};
		expect(me.mesero_puede_cobrar).toBe(true);
		expect(me.permissions).toContain('comandas.charge');
		expect(await statusOf(organizationApi.cocinaPermisos(mesero.userId, true, owner.browser))).toBe(
			422
		);
		const assigned = await organizationApi.assignWarehouse(
			mesero.userId,
			null,
			null,
			null,
			owner.browser
		);
		expect(assigned.message).toBe('Local asignado exitosamente');
	});

	it('settings merge what is sent and refuse invalid data naming it', async () => {
		const owner = await signUp('bodega@example.com');
		await organizationApi.updateSettings(
			{
				name: 'Bodega Luz',
				rif: 'j-12345678-9',
				telefono_oficial: '0414 123 4567',
				tema_catalogo: 'oscuro'
			},
			owner.browser
		);
		const saved = await organizationApi.updateSettings({ currency: 'VES' }, owner.browser);
		expect(saved.message).toBe('Configuración guardada');
		for (const [body, field] of [
			[{ rif: 'J-123' }, 'RIF'],
			[{ telefono_oficial: '555-1234' }, 'teléfono'],
			[{ name: '' }, 'name']
		] as const) {
			const refusal = await organizationApi
				.updateSettings(body, owner.browser)
				.catch((e: unknown) => e);
			expect(refusal).toBeInstanceOf(ApiError);
			expect((refusal as ApiError).status).toBe(422);
			expect((refusal as ApiError).message).toContain(field);
		}
		expect((await view(owner)).organization).toMatchObject({
			name: 'Bodega Luz',
			rif: 'J-12345678-9',
			telefono_oficial: '04141234567',
			tema_catalogo: 'oscuro',
			currency: 'VES',
			timezone: 'America/Caracas'
		});
	});

	it('logos are checked by their bytes, served, and deleted only by their organization', async () => {
		const owner = await signUp('logo@example.com');
		const other = await signUp('vecina@example.com');
		const file = (bytes: Uint8Array<ArrayBuffer>, type = 'image/png') =>
			new File([bytes], 'logo.png', { type });
		const url = await organizationApi.uploadLogo(file(PNG), owner.browser);
		expect(url).toMatch(/^\/api\/v1\/organization\/logo\/[0-9a-f]{24}\/[A-Za-z0-9_-]{43}\.png$/);
		const served = await fetch(service.url + String(url));
		expect(served.status).toBe(200);
		expect(served.headers.get('content-type')).toBe('image/png');
		expect(new Uint8Array(await served.arrayBuffer())).toEqual(PNG);

		const gif = new TextEncoder().encode('GIF89a disfrazado');
		expect(await statusOf(organizationApi.uploadLogo(file(gif), owner.browser))).toBe(422);
		const big = new Uint8Array(250 * 1024);
		big.set(PNG);
		expect(await statusOf(organizationApi.uploadLogo(file(big), owner.browser))).toBe(413);

		expect(await statusOf(organizationApi.deleteLogo(String(url), other.browser))).toBe(404);
		expect((await fetch(service.url + String(url))).status).toBe(200);
		await organizationApi.deleteLogo(String(url), owner.browser);
		expect((await fetch(service.url + String(url))).status).toBe(404);
	});
});
