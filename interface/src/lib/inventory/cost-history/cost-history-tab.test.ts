import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { CostHistoryState, LOAD_FAILED } from './cost-history-tab.svelte';

const typed = { _id: 'a', cantidad: 10, costo_usd: 2 };
const invoiced = { _id: 'b', cantidad: 5, costo_usd: 3, compra_id: 'c1' };

function fakeCalls() {
	return {
		list: vi.fn((productId: string) =>
			Promise.resolve<Envelope>({
				success: true,
				data: { pedidos: productId === 'p1' ? [typed, invoiced] : [], total: 2 }
			})
		),
		remove: vi.fn(() => Promise.resolve<Envelope>({ success: true, data: null }))
	};
}

describe('the cost history tab', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});

	it("loads the product's entries", async () => {
		const calls = fakeCalls();
		const tab = new CostHistoryState(vi.fn(), calls);
		await tab.load('p1');
		expect(calls.list).toHaveBeenCalledWith('p1');
		expect(tab.history?.pedidos.map((e) => e._id)).toEqual(['a', 'b']);
		expect(tab.loading).toBe(false);
	});

	it.each([
		['a failure', new ApiError(500, 'Error interno'), LOAD_FAILED, 0],
		['a lost session', new ApiError(401, 'No autenticado'), null, 1]
	])('after %s shows %s', async (_what, failure, loadError, signOuts) => {
		const calls = fakeCalls();
		calls.list.mockRejectedValueOnce(failure);
		const signedOut = vi.fn();
		const tab = new CostHistoryState(signedOut, calls);
		await tab.load('p1');
		expect(tab.loadError).toBe(loadError);
		expect(signedOut).toHaveBeenCalledTimes(signOuts);
	});

	it('keeps only the answer for the product asked last', async () => {
		const calls = fakeCalls();
		let answerFirst: (value: Envelope) => void = () => {};
		calls.list.mockImplementationOnce(() => new Promise<Envelope>((done) => (answerFirst = done)));
		const tab = new CostHistoryState(vi.fn(), calls);
		const first = tab.load('p1');
		await tab.load('p2');
		answerFirst({ success: true, data: { pedidos: [typed] } });
		await first;
		expect(tab.history?.pedidos).toEqual([]);
	});

	it('deletes an entry, says so and reloads the list', async () => {
		const calls = fakeCalls();
		const tab = new CostHistoryState(vi.fn(), calls);
		await tab.load('p1');
		expect(await tab.remove('p1', typed)).toBe(true);
		expect(calls.remove).toHaveBeenCalledWith('a');
		expect(toast.success).toHaveBeenCalledWith('Entrada eliminada');
		expect(calls.list).toHaveBeenCalledTimes(2);
		expect(tab.deleting).toBeNull();
	});

	it.each([
		[
			'the service message',
			new ApiError(422, 'El stock de esta entrada ya se vendió'),
			'El stock de esta entrada ya se vendió'
		],
		['its own text', new ApiError(500, ''), 'Error al eliminar la entrada']
	])('tells a failed deletion with %s and keeps the list', async (_what, failure, text) => {
		const calls = fakeCalls();
		calls.remove.mockRejectedValueOnce(failure);
		const tab = new CostHistoryState(vi.fn(), calls);
		await tab.load('p1');
		expect(await tab.remove('p1', typed)).toBe(false);
		expect(toast.error).toHaveBeenCalledWith(text);
		expect(calls.list).toHaveBeenCalledTimes(1);
	});

	it('never deletes an entry a purchase invoice made', async () => {
		const calls = fakeCalls();
		const tab = new CostHistoryState(vi.fn(), calls);
		expect(await tab.remove('p1', invoiced)).toBe(false);
		expect(calls.remove).not.toHaveBeenCalled();
	});
});
