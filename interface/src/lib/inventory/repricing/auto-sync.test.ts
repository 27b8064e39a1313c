import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { rememberedAutoSync } from './auto-sync-local';
import { AutoSync } from './auto-sync.svelte';
import { DEFAULT_AUTO_SYNC } from './repricing-wire';

const NOW = Date.parse('2024-05-10T12:00:00Z');
const HOUR = 3_600_000;
const iso = (ms: number) => new Date(ms).toISOString();

function fakeCalls() {
	return {
		updateAutoSyncSettings: vi.fn((body: Record<string, unknown>) =>
			Promise.resolve<Envelope>({ success: true, data: { config: { ...body } } })
		),
		triggerAutoSync: vi.fn(() =>
			Promise.resolve<Envelope>({
				success: true,
				data: {
					productos_actualizados: 12,
					tasa_aplicada: 38.25,
					last_manual_test: '2024-05-10T12:00:01Z'
				}
			})
		)
	};
}

describe('automatic re-pricing', () => {
	let clock = NOW;
	beforeEach(() => {
		clock = NOW;
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
		vi.spyOn(console, 'warn').mockImplementation(() => {});
	});
	afterEach(() => localStorage.clear());

	it('switching on schedules the next run a frequency from now, keeps it here and sends the choice', async () => {
		const calls = fakeCalls();
		const sync = new AutoSync(calls, () => clock);
		sync.change({ enabled: true });
		expect(sync.config.next_sync).toBe(iso(NOW + 6 * HOUR));
		expect(rememberedAutoSync()).toMatchObject({ enabled: true, next_sync: iso(NOW + 6 * HOUR) });
		expect(calls.updateAutoSyncSettings).toHaveBeenCalledWith({
			enabled: true,
			warehouse_id: 'all',
			tasa: 'oficial',
			frequency: 360
		});
		await vi.waitFor(() => expect(sync.config.enabled).toBe(true));
		// The service left the times out: the screen's own schedule stands.
		expect(sync.config.next_sync).toBe(iso(NOW + 6 * HOUR));
	});

	it.each([
		['a new frequency reschedules', { frequency: 1440 }, iso(NOW + 24 * HOUR)],
		['another rate keeps the schedule', { tasa: 'euro' }, '2024-05-10T14:00:00Z'],
		['switching off clears it', { enabled: false }, null]
	])('%s', (_what, choice, nextSync) => {
		const sync = new AutoSync(fakeCalls(), () => clock);
		sync.use({ ...DEFAULT_AUTO_SYNC, enabled: true, next_sync: '2024-05-10T14:00:00Z' });
		sync.change(choice);
		expect(sync.config.next_sync).toBe(nextSync);
	});

	it('keeps the local copy when the service cannot save, and adopts only the latest answer', async () => {
		const calls = fakeCalls();
		calls.updateAutoSyncSettings.mockRejectedValueOnce(new Error('sin red'));
		const sync = new AutoSync(calls, () => clock);
		sync.change({ tasa: 'paralelo' });
		await vi.waitFor(() => expect(console.warn).toHaveBeenCalled());
		expect(sync.config.tasa).toBe('paralelo');
		expect(rememberedAutoSync()?.tasa).toBe('paralelo');

		let answerFirst: (value: Envelope) => void = () => {};
		calls.updateAutoSyncSettings.mockImplementationOnce(
			() => new Promise<Envelope>((done) => (answerFirst = done))
		);
		sync.change({ tasa: 'euro' });
		sync.change({ tasa: 'promedio' });
		await vi.waitFor(() => expect(calls.updateAutoSyncSettings).toHaveBeenCalledTimes(3));
		answerFirst({ success: true, data: { config: { tasa: 'euro' } } });
		await new Promise((settled) => setTimeout(settled, 0));
		expect(sync.config.tasa).toBe('promedio');
	});

	it('a test run reports, marks the sync and waits 12 hours', async () => {
		const sync = new AutoSync(fakeCalls(), () => clock);
		await sync.test();
		const text = '¡Sincronización completada! 12 productos actualizados. Tasa: 38,25 Bs/$';
		expect(toast.success).toHaveBeenCalledWith(text);
		expect(sync.result).toBe(text);
		expect(sync.config.last_sync).toBe(iso(NOW));
		expect(sync.testAvailableAt).toBe(Date.parse('2024-05-10T12:00:01Z') + 12 * HOUR);
		expect(sync.testWaiting(NOW + 11 * HOUR)).toBe(true);
	});

	it('a refused test shows the service message and takes its wait', async () => {
		const calls = fakeCalls();
		calls.triggerAutoSync.mockRejectedValueOnce(
			new ApiError(429, 'Ya probaste la sincronización', { disponible_en: '2024-05-10T20:00:00Z' })
		);
		const sync = new AutoSync(calls, () => clock);
		await sync.test();
		expect(toast.error).toHaveBeenCalledWith('Ya probaste la sincronización', {
			reportable: false
		});
		expect(sync.testAvailableAt).toBe(Date.parse('2024-05-10T20:00:00Z'));
		expect(sync.config.last_sync).toBeNull();
	});

	it('restores the test wait from the last test the service knows of', () => {
		const sync = new AutoSync(fakeCalls(), () => clock);
		sync.use({ ...DEFAULT_AUTO_SYNC, last_manual_test: '2024-05-10T06:00:00Z' });
		expect(sync.testWaiting(NOW)).toBe(true);
		expect(sync.testWaiting(Date.parse('2024-05-10T18:00:00Z'))).toBe(false);
	});

	it.each([
		['a run', null, iso(NOW + HOUR)],
		['a refused run', new ApiError(429, 'Espera'), null]
	])('the timer moves the times on after %s', async (_what, failure, lastSync) => {
		const calls = fakeCalls();
		if (failure) calls.triggerAutoSync.mockRejectedValueOnce(failure);
		const sync = new AutoSync(calls, () => clock);
		sync.use({ ...DEFAULT_AUTO_SYNC, enabled: true, frequency: 720 });
		clock = NOW + HOUR;
		await sync.runScheduled();
		expect(sync.config.last_sync).toBe(lastSync);
		expect(sync.config.next_sync).toBe(iso(NOW + 13 * HOUR));
		expect(rememberedAutoSync()?.next_sync).toBe(iso(NOW + 13 * HOUR));
		expect(toast.error).not.toHaveBeenCalled();
	});

	it('the timer runs every frequency only while switched on', () => {
		vi.useFakeTimers();
		try {
			const calls = fakeCalls();
			const sync = new AutoSync(calls, () => clock);
			expect(sync.timerMinutes).toBe(0);
			sync.use({ ...DEFAULT_AUTO_SYNC, enabled: true, frequency: 720 });
			const stop = sync.startTimer(sync.timerMinutes);
			vi.advanceTimersByTime(12 * HOUR - 1);
			expect(calls.triggerAutoSync).not.toHaveBeenCalled();
			vi.advanceTimersByTime(1);
			expect(calls.triggerAutoSync).toHaveBeenCalledTimes(1);
			stop();
			vi.advanceTimersByTime(24 * HOUR);
			expect(calls.triggerAutoSync).toHaveBeenCalledTimes(1);
		} finally {
			vi.useRealTimers();
		}
	});
});
