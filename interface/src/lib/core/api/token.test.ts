import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '../storage';
import { request } from './client';
import { setApiBase } from './config';
import { authApi } from './groups/auth.api';
import { answering, headersOf, inDesktopHost, unreachable } from './test-support';
import { clearBearerToken, getBearerToken, setBearerToken } from './token';

const KEY = STORAGE_KEYS.bearerToken;

beforeEach(() => {
	setApiBase('http://servicio.test');
	localStorage.clear();
	clearBearerToken();
});
afterEach(() => inDesktopHost(false));

async function authorizationSent(): Promise<string | null> {
	const fetchFn = answering(200, { success: true });
	await request('GET', '/auth/me', undefined, null, fetchFn);
	return headersOf(fetchFn.mock.calls[0]![1]).get('Authorization');
}

describe('bearer token inside the desktop host', () => {
	beforeEach(() => inDesktopHost(true));

	it('desktop sign-in sends X-Client-Type, stores the token and later calls carry it', async () => {
		const fetchFn = answering(200, { success: true, data: { bearer_token: 'nuevo' } });
		await authApi.login('a@b.c', 'clave', fetchFn);
		expect(headersOf(fetchFn.mock.calls[0]![1]).get('X-Client-Type')).toBe('desktop');
		expect(localStorage.getItem(KEY)).toBe('nuevo');
		expect(await authorizationSent()).toBe('Bearer nuevo');
	});

	it('the cache is read once from storage', () => {
		localStorage.setItem(KEY, 'guardado');
		expect(getBearerToken()).toBe('guardado');
		localStorage.setItem(KEY, 'cambiado por otra pestaña');
		expect(getBearerToken()).toBe('guardado');
	});

	it('after sign-out no request carries the old token', async () => {
		setBearerToken('viejo');
		await authApi.logout(answering(200, { success: true }));
		expect(localStorage.getItem(KEY)).toBeNull();
		expect(await authorizationSent()).toBeNull();
	});

	it('when the sign-out call failed, clearing the session still drops the token', async () => {
		setBearerToken('viejo');
		await expect(authApi.logout(unreachable())).rejects.toThrow();
		expect(await authorizationSent()).toBe('Bearer viejo');
		clearBearerToken();
		expect(localStorage.getItem(KEY)).toBeNull();
		expect(await authorizationSent()).toBeNull();
	});

	it('storage that throws counts as absent', () => {
		const broken = Object.getOwnPropertyDescriptor(window, 'localStorage')!;
		Object.defineProperty(window, 'localStorage', {
			configurable: true,
			get: () => {
				throw new DOMException('bloqueado', 'SecurityError');
			}
		});
		try {
			clearBearerToken();
			expect(() => setBearerToken('x')).not.toThrow();
			clearBearerToken();
			expect(getBearerToken()).toBeNull();
		} finally {
			Object.defineProperty(window, 'localStorage', broken);
		}
	});
});

describe('outside the desktop host', () => {
	it('sign-in sends no X-Client-Type and stores nothing even if a token comes back', async () => {
		const fetchFn = answering(200, { success: true, data: { bearer_token: 'nuevo' } });
		await authApi.login('a@b.c', 'clave', fetchFn);
		expect(headersOf(fetchFn.mock.calls[0]![1]).has('X-Client-Type')).toBe(false);
		expect(localStorage.getItem(KEY)).toBeNull();
		expect(getBearerToken()).toBeNull();
		expect(await authorizationSent()).toBeNull();
	});

	it('the token functions do nothing', () => {
		localStorage.setItem(KEY, 'guardado');
		setBearerToken('otro');
		expect(localStorage.getItem(KEY)).toBe('guardado');
		expect(getBearerToken()).toBeNull();
	});
});
