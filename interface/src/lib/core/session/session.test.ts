import { beforeEach, describe, expect, it } from 'vitest';
import { getBearerToken, setBearerToken } from '../api';
import { inDesktopHost } from '../api/test-support';
import { readItem, STORAGE_KEYS, USER_BOUND_KEYS, writeItem } from '../storage';
import {
	isClinic,
	isPersonalFinance,
	isRestaurant,
	isSmallShop,
	isWorkshop
} from './business-kind';
import { landingPath } from './landing';
import { roleDisplayName } from './roles';
import { SessionStore } from './session.svelte';

const record = {
	user: { _id: 'u1', name: 'Ana' },
	organization: { _id: 'o1', name: 'Tienda', subscription_plan: 'starter' },
	organizations: [{ organization_id: 'o1', organization_name: 'Tienda' }],
	permissions: ['products.create'],
	role: 'employee',
	warehouse_id: 'w1',
	mesero_puede_cobrar: true
};

beforeEach(() => {
	localStorage.clear();
	inDesktopHost(false);
});

describe('the session store', () => {
	it('starts empty and not loaded', () => {
		const s = new SessionStore();
		expect([s.loaded, s.signedIn, s.user, s.permissions, s.plan]).toEqual([
			false,
			false,
			null,
			[],
			null
		]);
	});

	it('set keeps the record, the plan and a snapshot', () => {
		const s = new SessionStore();
		s.set(record);
		expect([s.loaded, s.signedIn, s.plan, s.warehouse_id, s.mesero_puede_cobrar]).toEqual([
			true,
			true,
			'starter',
			'w1',
			true
		]);
		expect(s.readSnapshot()).toEqual(record);
	});

	it('set without a user writes no snapshot', () => {
		const s = new SessionStore();
		s.set({ permissions: ['*'] });
		expect(s.loaded).toBe(true);
		expect(readItem(STORAGE_KEYS.authSnapshot)).toBeNull();
	});

	it.each([
		['{nope', null],
		['[1,2]', null],
		['"text"', null]
	])('an unreadable snapshot %s counts as absent', (text, result) => {
		localStorage.setItem(STORAGE_KEYS.authSnapshot, text);
		expect(new SessionStore().readSnapshot()).toBe(result);
	});

	it('clear removes every user-bound key and the token cache', () => {
		inDesktopHost(true);
		const s = new SessionStore();
		s.set(record);
		setBearerToken('tok');
		for (const key of USER_BOUND_KEYS) writeItem(key, 'x');
		localStorage.setItem('theme', 'dark');
		s.clear();
		expect(USER_BOUND_KEYS.map((k) => localStorage.getItem(k))).toEqual(
			USER_BOUND_KEYS.map(() => null)
		);
		expect(localStorage.getItem('theme')).toBe('dark');
		expect(getBearerToken()).toBeNull();
		expect([s.loaded, s.signedIn, s.role]).toEqual([true, false, null]);
	});

	it('a "nobody" answer asked for before a sign-in does not undo it', () => {
		inDesktopHost(true);
		const s = new SessionStore();
		const askedBeforeSignIn = s.mark();
		s.set(record);
		setBearerToken('tok');
		s.forgetUnlessChanged(askedBeforeSignIn);
		expect([s.signedIn, getBearerToken()]).toEqual([true, 'tok']);

		s.forgetUnlessChanged(s.mark());
		expect([s.signedIn, getBearerToken(), s.readSnapshot()]).toEqual([false, null, null]);
	});

	it.each([
		[['*'], 'payroll.manage', true],
		[['products.create'], 'products.create', true],
		[['products.create'], 'products.delete', false],
		[[], 'products.create', false]
	])('permissions %o grant %s: %s', (permissions, key, granted) => {
		const s = new SessionStore();
		s.set({ permissions });
		expect(s.hasPermission(key)).toBe(granted);
	});
});

describe('kinds of business', () => {
	const org = (o: Record<string, unknown>) => ({ organization: { _id: 'o', ...o } });
	it.each([
		[{ modules: ['food_chain'] }, 'restaurant'],
		[org({ subscription_plan: 'food' }), 'restaurant'],
		[org({ tipo: 'taller' }), 'workshop'],
		[org({ organization_type: 'pits' }), 'workshop'],
		[{ modules: ['taller'] }, 'workshop'],
		[org({ organization_type: 'medico' }), 'clinic'],
		[{ modules: ['med'] }, 'clinic'],
		[org({ subscription_plan: 'finance' }), 'finance'],
		[org({ subscription_plan: 'starter' }), 'shop'],
		[org({ subscription_plan: 'Food' }), 'none']
	])('%o is %s', (source, kind) => {
		const kinds = {
			restaurant: isRestaurant(source),
			workshop: isWorkshop(source),
			clinic: isClinic(source),
			finance: isPersonalFinance(source),
			shop: isSmallShop(source)
		};
		expect(
			Object.entries(kinds)
				.filter(([, yes]) => yes)
				.map(([k]) => k)
		).toEqual(kind === 'none' ? [] : [kind]);
	});
});

describe('the landing screen', () => {
	it.each([
		[{ role: 'Mesero', modules: ['pits'] }, '/food/mesas'],
		[{ role: 'cajero' }, '/food/mesas'],
		[{ role: 'cocina' }, '/food/cocina'],
		[{ role: 'owner', modules: ['pits', 'food'] }, '/pits'],
		[{ role: 'owner', modules: ['medico'] }, '/med'],
		[{ role: 'owner', modules: ['finance'] }, '/finance'],
		[{ role: 'owner', modules: ['food'] }, '/food/mesas'],
		[{ role: 'owner', modules: ['food_chain'] }, '/home'],
		[{ role: 'viewer' }, '/home']
	])('%o → %s', (me, path) => expect(landingPath(me)).toBe(path));
});

it.each([
	['OWNER', 'Propietario'],
	['cocina', 'Cocina (KDS)'],
	['viewer', 'Sólo lectura'],
	['socio', 'socio']
])('role %s shows as %s', (role, name) => expect(roleDisplayName(role)).toBe(name));
