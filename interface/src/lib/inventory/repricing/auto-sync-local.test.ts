import { afterEach, describe, expect, it, vi } from 'vitest';
import { rememberAutoSync, rememberedAutoSync } from './auto-sync-local';
import { DEFAULT_AUTO_SYNC, type AutoSyncConfig } from './repricing-wire';

const config: AutoSyncConfig = {
	...DEFAULT_AUTO_SYNC,
	enabled: true,
	warehouse_id: 'w1',
	tasa: 'paralelo',
	frequency: 720,
	last_sync: '2024-05-10T12:00:00.000Z',
	next_sync: '2024-05-11T00:00:00.000Z',
	last_manual_test: '2024-05-10T12:00:00.000Z'
};

describe("this device's copy of the automatic settings", () => {
	afterEach(() => {
		vi.restoreAllMocks();
		localStorage.clear();
	});

	it('is kept under its own member names and read back (without the service-only times)', () => {
		rememberAutoSync(config);
		expect(JSON.parse(localStorage.getItem('autoSyncSettings') ?? '')).toEqual({
			enabled: true,
			warehouse: 'w1',
			tasa: 'paralelo',
			frequency: 720,
			lastSync: '2024-05-10T12:00:00.000Z',
			nextSync: '2024-05-11T00:00:00.000Z'
		});
		expect(rememberedAutoSync()).toEqual({ ...config, last_manual_test: null });
	});

	it.each([
		['nothing stored', null],
		['broken JSON', '{enabled'],
		['a list', '[]']
	])('counts as absent with %s', (_what, stored) => {
		if (stored !== null) localStorage.setItem('autoSyncSettings', stored);
		expect(rememberedAutoSync()).toBeNull();
	});

	it('never stops the screen when storage fails', () => {
		vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
			throw new Error('QuotaExceededError');
		});
		vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
			throw new Error('SecurityError');
		});
		expect(() => rememberAutoSync(config)).not.toThrow();
		expect(rememberedAutoSync()).toBeNull();
	});
});
