import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastQueue } from './toast.svelte';

describe('toast timing', () => {
	beforeEach(() => {
		vi.useFakeTimers();
		localStorage.clear();
	});
	afterEach(() => vi.useRealTimers());

	const ids = (queue: ToastQueue) => queue.items.map((t) => t.id);

	it.each([
		{ call: 'success', options: undefined, shownMs: 4000 },
		{ call: 'info', options: undefined, shownMs: 4000 },
		{ call: 'warning', options: undefined, shownMs: 4000 },
		{ call: 'error', options: undefined, shownMs: 7000 },
		{ call: 'success', options: 1500, shownMs: 1500 },
		{ call: 'error', options: { duration: 2000 }, shownMs: 2000 },
		{ call: 'error', options: { reportable: false }, shownMs: 7000 }
	] as const)('$call with $options stays $shownMs ms', ({ call, options, shownMs }) => {
		const queue = new ToastQueue();
		const id = queue[call]('Hola', options);
		vi.advanceTimersByTime(shownMs - 1);
		expect(ids(queue)).toEqual([id]);
		vi.advanceTimersByTime(1);
		expect(ids(queue)).toEqual([]);
	});

	it('numbers its toasts toast-1, toast-2… and keeps them in order', () => {
		const queue = new ToastQueue();
		queue.info('a');
		queue.error('b');
		expect(queue.items.map((t) => [t.id, t.type, t.message])).toEqual([
			['toast-1', 'info', 'a'],
			['toast-2', 'error', 'b']
		]);
	});

	it('extend restarts the timer from now (default 4000 ms); dismiss removes at once', () => {
		const queue = new ToastQueue();
		const a = queue.error('Error del servidor (500)');
		const b = queue.info('otro');
		vi.advanceTimersByTime(6000);
		queue.extend(a);
		vi.advanceTimersByTime(3999);
		expect(ids(queue)).toEqual([a]);
		vi.advanceTimersByTime(1);
		expect(ids(queue)).toEqual([]);
		expect(ids(queue)).not.toContain(b);

		const c = queue.success('listo');
		queue.extend(c, 10_000);
		vi.advanceTimersByTime(9000);
		queue.dismiss(c);
		expect(ids(queue)).toEqual([]);
		queue.extend(c, 1000); // a dismissed toast does not come back
		vi.advanceTimersByTime(2000);
		expect(ids(queue)).toEqual([]);
	});

	it.each([
		{ type: 'error', message: 'Error del servidor (500)', options: undefined, offers: true },
		{ type: 'error', message: 'Stock insuficiente', options: undefined, offers: false },
		{ type: 'error', message: 'Error 500', options: { reportable: false }, offers: false },
		{ type: 'error', message: 'Algo pasó', options: { reportable: true }, offers: true },
		{ type: 'warning', message: 'Error del servidor (500)', options: undefined, offers: false }
	] as const)('$type "$message" offers a report: $offers', ({ type, message, options, offers }) => {
		const queue = new ToastQueue();
		queue[type](message, options);
		expect(queue.items[0]?.offersReport).toBe(offers);
		expect(queue.items[0]?.reported).toBe(false);
	});

	it('a message reported before shows as reported at once', () => {
		localStorage.setItem('negova_reported_err_error del servidor (500)', '1');
		const queue = new ToastQueue();
		queue.error('  Error del servidor (500) ');
		expect(queue.items[0]?.reported).toBe(true);
	});
});
