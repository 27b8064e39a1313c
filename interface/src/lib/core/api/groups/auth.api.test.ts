import { beforeEach, describe, expect, it } from 'vitest';
import { setApiBase } from '../config';
import { answering } from '../test-support';
import { authApi } from './auth.api';

beforeEach(() => setApiBase('http://servicio.test'));

describe('password reset grant', () => {
	it('the grant from the code check goes with the new password, once', async () => {
		await authApi.resetPasswordVerify(
			'a@b.c',
			'123456',
			answering(200, { success: true, data: { reset_token: 'permiso' } })
		);
		const first = answering(200, { success: true });
		await authApi.resetPassword('a@b.c', 'Nueva.123', 'Nueva.123', first);
		expect(JSON.parse(String(first.mock.calls[0]![1]!.body))).toEqual({
			email: 'a@b.c',
			password: 'Nueva.123',
			confirm_password: 'Nueva.123',
			reset_token: 'permiso'
		});
		const second = answering(403, { success: false, message: 'x' });
		await expect(
			authApi.resetPassword('a@b.c', 'Nueva.123', 'Nueva.123', second)
		).rejects.toThrow();
		expect(JSON.parse(String(second.mock.calls[0]![1]!.body))).not.toHaveProperty('reset_token');
	});
});
