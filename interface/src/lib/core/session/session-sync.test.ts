import { beforeEach, describe, expect, it } from 'vitest';
import { readItem, STORAGE_KEYS } from '../storage';
import type { RootData } from './root-loader';
import { SessionStore } from './session.svelte';
import { keepSessionInStep } from './session-sync';

const empty: RootData = {
	user: null,
	organization: null,
	organizations: [],
	permissions: [],
	role: null,
	modules: [],
	warehouse_id: null,
	cocina_puede_gestionar_stock: false,
	mesero_puede_cobrar: false,
	authed: false,
	authCheckFailed: false,
	isOffline: false
};
const ana: RootData = {
	...empty,
	user: { _id: 'u1', name: 'Ana' },
	organization: { _id: 'o1', subscription_plan: 'food' },
	role: 'mesero',
	authed: true
};

beforeEach(() => localStorage.clear());

describe('the session store follows the root data', () => {
	it.each([
		['signed in', ana, 'Ana'],
		['signed in from the snapshot', { ...ana, isOffline: true }, 'Ana'],
		['the service says nobody', empty, null],
		['the check failed', { ...empty, authCheckFailed: true }, 'Bea'],
		['offline data without a user', { ...empty, isOffline: true }, 'Bea']
	])('%s → %s', (_case, data, name) => {
		const store = new SessionStore();
		store.set({ user: { _id: 'u2', name: 'Bea' } });
		keepSessionInStep(store, data);
		expect([store.user?.name ?? null, store.loaded]).toEqual([name, true]);
	});

	it('keeps the plan and a snapshot without the loader flags', () => {
		const store = new SessionStore();
		keepSessionInStep(store, ana);
		expect(store.plan).toBe('food');
		const snapshot = JSON.parse(readItem(STORAGE_KEYS.authSnapshot) ?? '{}') as object;
		expect(Object.keys(snapshot)).not.toContain('authed');
		expect(Object.keys(snapshot)).toContain('role');
	});

	it('a signed-out start is loaded too', () => {
		const store = new SessionStore();
		keepSessionInStep(store, { ...empty, authCheckFailed: true });
		expect([store.signedIn, store.loaded]).toEqual([false, true]);
	});
});
