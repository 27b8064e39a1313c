import { describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope, type Transferencia } from '$lib/core/api';
import { HISTORY_PAGE_SIZE, transferLine } from './transfer-history';
import { TransferHistoryState } from './transfer-history.svelte';

const row = (n: number, extra: Partial<Transferencia> = {}): Transferencia => ({
	_id: `t${n}`,
	tipo_item: 'producto',
	item_id: 'p1',
	item_nombre: 'Harina PAN',
	unidad: 'paq',
	from_warehouse_id: 'a',
	from_warehouse_nombre: 'Principal',
	to_warehouse_id: 'b',
	to_warehouse_nombre: 'Norte',
	cantidad: 1500,
	nota: '',
	usuario_nombre: 'Olga',
	created_at: '2025-03-01T02:30:00Z',
	...extra
});

describe('a transfer history line', () => {
	it('reads the date in Caracas, the quantity with its unit and the route', () => {
		expect(transferLine(row(1, { nota: ' Reposición ' }))).toEqual({
			when: expect.stringMatching(/^28 de febrero de 2025\D+22:30$/),
			item: 'Harina PAN',
			quantity: '1.500 paq',
			route: 'Principal → Norte',
			user: 'Olga',
			note: 'Reposición'
		});
	});

	it('falls back to "uds" and a dash for what the row lacks', () => {
		const line = transferLine(row(2, { unidad: undefined, to_warehouse_nombre: undefined }));
		expect([line.quantity, line.route]).toEqual(['1.500 uds', 'Principal → —']);
	});
});

describe('the transfer history', () => {
	const page = (from: number, n: number) => Array.from({ length: n }, (_, i) => row(from + i));

	it('reads a page at a time until the total', async () => {
		const calls = {
			getHistorialTransferencias: vi.fn((limit = HISTORY_PAGE_SIZE, skip = 0) =>
				Promise.resolve<Envelope>({
					success: true,
					data: { transferencias: page(skip, Math.min(limit, 25 - skip)) },
					meta: { total: 25, limit, skip }
				})
			)
		};
		const history = new TransferHistoryState(calls);
		await history.reload();
		expect([history.rows.length, history.more]).toEqual([HISTORY_PAGE_SIZE, true]);
		await history.loadMore();
		expect(calls.getHistorialTransferencias).toHaveBeenLastCalledWith(HISTORY_PAGE_SIZE, 20);
		expect([history.rows.length, history.more]).toEqual([25, false]);
		await history.reload();
		expect(history.rows.map((r) => r._id).slice(0, 2)).toEqual(['t0', 't1']);
		expect(history.rows).toHaveLength(HISTORY_PAGE_SIZE);
	});

	it('without a total offers more only after a full page', async () => {
		const answers = [page(0, HISTORY_PAGE_SIZE), page(20, 3)];
		const calls = {
			getHistorialTransferencias: vi.fn(() =>
				Promise.resolve<Envelope>({ success: true, data: { transferencias: answers.shift() } })
			)
		};
		const history = new TransferHistoryState(calls);
		await history.reload();
		expect(history.more).toBe(true);
		await history.loadMore();
		expect([history.rows.length, history.more]).toEqual([23, false]);
	});

	it('tells a failed read and keeps what it had', async () => {
		const calls = {
			getHistorialTransferencias: vi.fn(() =>
				Promise.resolve<Envelope>({
					success: true,
					data: { transferencias: page(0, HISTORY_PAGE_SIZE) },
					meta: { total: 40 }
				})
			)
		};
		const history = new TransferHistoryState(calls);
		await history.reload();
		calls.getHistorialTransferencias.mockRejectedValueOnce(new ApiError(500, ''));
		await history.loadMore();
		expect(history.error).toBe('Error al cargar el historial de transferencias');
		expect([history.rows.length, history.loading]).toEqual([HISTORY_PAGE_SIZE, false]);
	});
});
