import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, totpApi } from '$lib/core/api';
import type { SecurityStatus } from './employee-mode';
import { sectionNeedsCode } from './security-status';

const ON: SecurityStatus = {
	totp_enabled: true,
	employee_mode: true,
	employee_mode_options: ['home']
};
const OFF: SecurityStatus = { totp_enabled: true, employee_mode: false };

type Read = SecurityStatus | 'failed' | 'signed out';

function serviceAnswers(read: Read) {
	vi.spyOn(totpApi, 'status').mockImplementation(() =>
		read === 'failed'
			? Promise.reject(new Error('Failed to fetch'))
			: read === 'signed out'
				? Promise.reject(new ApiError(401, 'No autenticado'))
				: Promise.resolve({ success: true, message: '', data: read, meta: {} })
	);
}

describe('the employee-mode lock of a section', () => {
	beforeEach(() => {
		localStorage.clear();
		vi.restoreAllMocks();
	});

	it.each<[string, Read[], boolean]>([
		['protected section', [ON], true],
		['employee mode off', [OFF], false],
		['unreadable, never read on this device', ['failed'], true],
		['unreadable, last read said off', [OFF, 'failed'], false],
		['unreadable, last read said on', [ON, 'failed'], true],
		['turned on since the last read, then unreadable', [OFF, ON, 'failed'], true]
	])('%s → locked %s', async (_case, reads, locked) => {
		let answer = false;
		for (const read of reads) {
			serviceAnswers(read);
			answer = await sectionNeedsCode('home');
		}
		expect(answer).toBe(locked);
	});

	it('nobody signed in is no failed read: it is told, not locked', async () => {
		serviceAnswers(ON);
		await sectionNeedsCode('home');
		serviceAnswers('signed out');
		await expect(sectionNeedsCode('home')).rejects.toMatchObject({ status: 401 });
	});
});
