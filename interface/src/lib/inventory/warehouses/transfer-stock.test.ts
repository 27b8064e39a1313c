import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Almacen, type Envelope, type TransferCandidates } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { TransferStockState } from './transfer-stock.svelte';

const wh = (id: string, is_default = false): Almacen => ({ _id: id, nombre: id, is_default });
const candidates: TransferCandidates = {
	warehouses: [wh('principal', true), wh('norte'), wh('sur')],
	locales: [],
	products: [
		{
			_id: 'harina',
			nombre: 'Harina PAN',
			categoria: 'Víveres',
			unidad: 'paq',
			total_stock: 12,
			stocks_by_warehouse: { principal: 8, norte: 4 }
		},
		{
			_id: 'queso',
			nombre: 'Queso llanero',
			categoria: 'Lácteos',
			unidad: 'kg',
			total_stock: 3.5,
			stocks_by_warehouse: { sur: 3.5 },
			sold_by_weight: true
		}
	],
	ingredientes: []
};

function fakeCalls() {
	return {
		getTransferCandidates: vi.fn(() =>
			Promise.resolve<Envelope>({ success: true, data: candidates })
		),
		transferirStock: vi.fn(() =>
			Promise.resolve<Envelope>({
				success: true,
				message: 'Transferencia realizada exitosamente',
				data: { origen: { stock: 5 } }
			})
		)
	};
}

describe('the stock transfer dialog', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});

	it('opens from a warehouse card with that warehouse as source and the first other as destination', async () => {
		const state = new TransferStockState(fakeCalls());
		await state.open({ fromWarehouseId: 'norte' });
		expect([state.from, state.to]).toEqual(['norte', 'principal']);
		expect(state.destinations.map((w) => w._id)).toEqual(['principal', 'sur']);
		expect(state.item).toBeNull();
	});

	it('preselects the item it was opened with, its name in the search', async () => {
		const state = new TransferStockState(fakeCalls());
		await state.open({ itemId: 'queso' });
		expect(state.item?._id).toBe('queso');
		expect(state.search).toBe('Queso llanero');
		// The opener's source stands; only choosing an item moves it.
		expect([state.from, state.to]).toEqual(['principal', 'norte']);
	});

	it('tells a failed catalogue read', async () => {
		const calls = fakeCalls();
		calls.getTransferCandidates.mockRejectedValueOnce(new ApiError(500, ''));
		const state = new TransferStockState(calls);
		await state.open();
		expect(state.loadError).toBe('Error al cargar almacenes para transferencia');
		calls.getTransferCandidates.mockRejectedValueOnce(new ApiError(403, 'Sin acceso'));
		await state.open();
		expect(state.loadError).toBe('Sin acceso');
		expect(state.loading).toBe(false);
	});

	it('keeps only the answer of the latest opening', async () => {
		const calls = fakeCalls();
		let answerFirst!: (e: Envelope) => void;
		calls.getTransferCandidates.mockReturnValueOnce(new Promise((r) => (answerFirst = r)));
		const state = new TransferStockState(calls);
		const first = state.open({ fromWarehouseId: 'sur' });
		await state.open({ fromWarehouseId: 'norte' });
		answerFirst({ success: true, data: { ...candidates, warehouses: [wh('viejo')] } });
		await first;
		expect(state.warehouses).toHaveLength(3);
		expect(state.from).toBe('norte');
	});

	it('moves the source to where a chosen item lies, and shows its stock and unit there', async () => {
		const state = new TransferStockState(fakeCalls());
		await state.open();
		state.search = 'queso';
		expect(state.results.map((p) => p.nombre)).toEqual(['Queso llanero']);
		state.choose(state.results[0]!);
		expect([state.from, state.to]).toEqual(['sur', 'principal']);
		expect([state.stock, state.unit]).toEqual([3.5, 'kg']);
		state.transferAll();
		expect(state.cantidad).toBe('3,5');
	});

	it('lets the chosen item go once the search names something else', async () => {
		const state = new TransferStockState(fakeCalls());
		await state.open({ itemId: 'harina' });
		state.searchTyped();
		expect(state.item?._id).toBe('harina');
		state.search = 'Harina';
		state.searchTyped();
		expect(state.item).toBeNull();
		expect(state.results.map((p) => p._id)).toEqual(['harina']);
	});

	it('changing the source away from the destination moves the destination', async () => {
		const state = new TransferStockState(fakeCalls());
		await state.open();
		state.setSource('norte');
		expect([state.from, state.to]).toEqual(['norte', 'principal']);
	});

	it('sends a checked transfer and hands its data on', async () => {
		const calls = fakeCalls();
		const state = new TransferStockState(calls);
		await state.open();
		state.choose(state.products[0]!);
		state.cantidad = '8';
		state.nota = ' Para la sucursal ';
		expect(await state.submit()).toEqual({ data: { origen: { stock: 5 } } });
		expect(calls.transferirStock).toHaveBeenCalledWith({
			tipo_item: 'producto',
			item_id: 'harina',
			from_warehouse_id: 'principal',
			to_warehouse_id: 'norte',
			cantidad: 8,
			nota: 'Para la sucursal'
		});
		expect(toast.success).toHaveBeenCalledWith('Transferencia realizada exitosamente');
		expect(state.error).toBe('');
	});

	it('stops a quantity above the source stock before any call', async () => {
		const calls = fakeCalls();
		const state = new TransferStockState(calls);
		await state.open();
		state.choose(state.products[0]!);
		state.cantidad = '9';
		expect(await state.submit()).toBeNull();
		expect(state.error).toBe('La cantidad (9 paq) supera el stock disponible en el origen (8 paq)');
		expect(calls.transferirStock).not.toHaveBeenCalled();
	});

	it('shows a refusal inside the dialog and as a notice, and stays open for another try', async () => {
		const calls = fakeCalls();
		calls.transferirStock.mockRejectedValueOnce(
			new ApiError(422, 'El producto tiene variantes activas')
		);
		const state = new TransferStockState(calls);
		await state.open();
		state.choose(state.products[0]!);
		state.cantidad = '2';
		expect(await state.submit()).toBeNull();
		expect(state.error).toBe('El producto tiene variantes activas');
		expect(toast.error).toHaveBeenCalledWith('El producto tiene variantes activas');
		expect(state.sending).toBe(false);
		expect(state.cantidad).toBe('2');
	});

	it('forgets the item, search, quantity, note and error on closing', async () => {
		const state = new TransferStockState(fakeCalls());
		await state.open();
		state.choose(state.products[0]!);
		Object.assign(state, { cantidad: '99', nota: 'x' });
		await state.submit();
		state.clear();
		expect([state.item, state.search, state.cantidad, state.nota, state.error]).toEqual([
			null,
			'',
			'',
			'',
			''
		]);
	});
});
