import { beforeEach, describe, expect, it } from 'vitest';
import { setApiBase } from '../config';
import { answering } from '../test-support';
import { webauthnApi } from './webauthn.api';

beforeEach(() => setApiBase('http://servicio.test'));

describe('passkey list rules', () => {
	it.each([
		{ name: 'bare list', body: [{ id: 1 }], credentials: [{ id: 1 }], limit: 15 },
		{ name: 'list under data', body: { data: [{ id: 1 }] }, credentials: [{ id: 1 }], limit: 15 },
		{
			name: 'credentials without limit',
			body: { data: { credentials: [{ id: 1 }] } },
			credentials: [{ id: 1 }],
			limit: 5
		},
		{
			name: 'credentials with limit',
			body: { data: { credentials: [], limit: 3 } },
			credentials: [],
			limit: 3
		},
		{
			name: 'credentials member absent of value',
			body: { data: { credentials: null } },
			credentials: [],
			limit: 5
		},
		{ name: 'nothing usable', body: { data: { otra: 1 } }, credentials: [], limit: 15 }
	])('$name → limit $limit', async ({ body, credentials, limit }) => {
		const fetchFn = answering(200, body);
		await expect(webauthnApi.list(fetchFn)).resolves.toEqual({ credentials, limit });
		expect(fetchFn.mock.calls[0]![0]).toBe('http://servicio.test/webauthn/credentials');
	});

	it.each([
		['list', () => webauthnApi.list(answering(401, { message: 'x' })), 401, 'Error 401'],
		['remove', () => webauthnApi.remove('c1', answering(500, {})), 500, 'Error 500'],
		[
			'registerOptions',
			() => webauthnApi.registerOptions(answering(200, { error: 'Límite' })),
			200,
			'Límite'
		],
		[
			'registerVerify',
			() => webauthnApi.registerVerify({}, answering(200, { success: false, message: 'No' })),
			200,
			'No'
		],
		[
			'loginOptions',
			() => webauthnApi.loginOptions(undefined, answering(404, {})),
			404,
			'Error obteniendo opciones de passkey'
		],
		[
			'loginVerify',
			() => webauthnApi.loginVerify({} as never, answering(400, { message: 'Firma' })),
			400,
			'Firma'
		]
	])('%s refuses with its text', async (_name, call, status, message) => {
		await expect(call()).rejects.toMatchObject({ name: 'ApiError', status, message });
	});
});
