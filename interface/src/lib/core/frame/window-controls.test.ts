import { afterEach, describe, expect, it } from 'vitest';
import type { HostEvent } from '../host/bridge';
import { WindowControlsState } from './window-controls.svelte';

/** A bridge that answers `is_maximized` from a script and lets the test fire `resize`. */
function fakeHost(answers: (boolean | Error)[]) {
	const calls: string[] = [];
	let resize: ((event: HostEvent) => void) | undefined;
	let unlistened = false;
	window.__NEGOVA_HOST__ = {
		invoke: (op: string) => {
			calls.push(op);
			if (op !== 'is_maximized') return Promise.resolve(null);
			const answer = answers.shift();
			return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
		},
		listen: (event: string, callback: (event: HostEvent) => void) => {
			calls.push(`listen:${event}`);
			resize = callback;
			return Promise.resolve(() => (unlistened = true));
		}
	};
	return {
		calls,
		unlistened: () => unlistened,
		async fireResize(maximized: boolean) {
			resize?.({ event: 'resize', payload: { width: 1, height: 1, maximized, minimized: false } });
			await new Promise((done) => setTimeout(done));
		}
	};
}

afterEach(() => {
	delete window.__NEGOVA_HOST__;
});

describe('window controls state', () => {
	it.each([
		{ name: 'follows every resize', answers: [false, true, false], seen: [false, true, false] },
		{ name: 'starts maximized', answers: [true, false], seen: [true, false] },
		{
			name: 'keeps the last value when a query fails',
			answers: [true, new Error('sin ventana'), false],
			seen: [true, true, false]
		},
		{
			name: 'a failed first query leaves it unmaximized',
			answers: [new Error('x'), true],
			seen: [false, true]
		}
	])('$name', async ({ answers, seen }) => {
		const host = fakeHost([...answers]);
		const state = new WindowControlsState();
		await state.attach();
		const observed = [state.maximized];
		for (let step = 1; step < seen.length; step++) {
			// The glyph follows the queried state, not the event's own payload.
			await host.fireResize(false);
			observed.push(state.maximized);
		}
		expect(state.inHost).toBe(true);
		expect(observed).toEqual(seen);
		expect(host.calls.slice(0, 2)).toEqual(['is_maximized', 'listen:resize']);
	});

	it('stops following when detached', async () => {
		const host = fakeHost([false]);
		const stop = await new WindowControlsState().attach();
		stop();
		await new Promise((done) => setTimeout(done));
		expect(host.unlistened()).toBe(true);
	});

	it('outside the host stays absent and asks nothing', async () => {
		const state = new WindowControlsState();
		const stop = await state.attach();
		stop();
		expect(state.inHost).toBe(false);
		expect(state.maximized).toBe(false);
	});
});
