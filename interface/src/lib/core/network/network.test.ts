import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stackOffsets } from './banner-stack';
import { NetworkState } from './network-state.svelte';

describe('banner stack offsets', () => {
	const install = { priority: 0, height: 80 };
	const push = { priority: 1, height: 60 };
	const progress = { priority: 3, height: 40 };
	const badge = { priority: 4, height: 30 };
	it.each([
		{
			what: 'all shown, wide',
			items: [badge, progress, push, install],
			width: 1024,
			want: [216, 164, 92, 0]
		},
		{
			what: 'all shown, narrow',
			items: [badge, progress, push, install],
			width: 767,
			want: [222, 168, 94, 0]
		},
		{ what: '768 px is wide', items: [badge, install], width: 768, want: [92, 0] },
		{
			what: 'hidden items take no room',
			items: [badge, { ...push, height: 0 }, install],
			width: 1024,
			want: [92, 92, 0]
		},
		{ what: 'badge alone stays put', items: [badge], width: 400, want: [0] }
	])('$what', ({ items, width, want }) => {
		expect(stackOffsets(items, width)).toEqual(want);
	});
});

describe('network state', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('shows offline, then "En línea" for 2500 ms, and runs every reconnect task', async () => {
		const events = new EventTarget();
		const state = new NetworkState(events, true);
		const ran: string[] = [];
		state.onReconnect(() => ran.push('ventas'));
		state.onReconnect(() => {
			throw new Error('falla');
		});
		state.onReconnect(async () => {
			await Promise.resolve();
			ran.push('descarga');
		});
		const stop = state.onReconnect(() => ran.push('retirada'));
		stop();
		vi.spyOn(console, 'error').mockImplementation(() => {});

		events.dispatchEvent(new Event('offline'));
		expect([state.online, state.backOnline]).toEqual([false, false]);
		events.dispatchEvent(new Event('online'));
		expect([state.online, state.backOnline]).toEqual([true, true]);
		await vi.advanceTimersByTimeAsync(0);
		expect(ran).toEqual(['ventas', 'descarga']);
		expect(console.error).toHaveBeenCalledWith(
			'[network] Reconnect task failed:',
			expect.any(Error)
		);

		vi.advanceTimersByTime(2499);
		expect(state.backOnline).toBe(true);
		vi.advanceTimersByTime(1);
		expect(state.backOnline).toBe(false);
	});

	it('a repeated online event without going offline runs nothing', () => {
		const events = new EventTarget();
		const state = new NetworkState(events, true);
		const hook = vi.fn();
		state.onReconnect(hook);
		events.dispatchEvent(new Event('online'));
		expect(hook).not.toHaveBeenCalled();
		expect(state.backOnline).toBe(false);
	});

	it('going offline again hides "En línea" at once', () => {
		const events = new EventTarget();
		const state = new NetworkState(events, false);
		events.dispatchEvent(new Event('online'));
		events.dispatchEvent(new Event('offline'));
		expect([state.online, state.backOnline]).toEqual([false, false]);
		vi.advanceTimersByTime(3000);
		expect(state.online).toBe(false);
	});
});
