import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Almacen, type Envelope } from '$lib/core/api';
import { removeItem, STORAGE_KEYS } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import { rememberedWarehouses } from './warehouse-cache';
import { readWarehouseList } from './warehouse-list';
import { WarehousesScreenState } from './warehouses-screen.svelte';

const principal: Almacen = { _id: 'a', nombre: 'Principal', is_default: true, product_count: 3 };
const norte: Almacen = { _id: 'b', nombre: 'Norte', is_default: false, product_count: 0 };

function fakeCalls() {
	return {
		list: vi.fn(() =>
			Promise.resolve<Envelope>({ success: true, data: { warehouses: [principal, norte] } })
		),
		remove: vi.fn(() => Promise.resolve<Envelope>({ success: true, data: null }))
	};
}

describe('reading the warehouse list', () => {
	beforeEach(() => removeItem(STORAGE_KEYS.almacenesCache));

	it('keeps a copy of every list it reads, and shows that copy when the service fails', async () => {
		const calls = fakeCalls();
		expect(await readWarehouseList(calls)).toEqual({
			warehouses: [principal, norte],
			error: null,
			fromCache: false
		});
		expect(rememberedWarehouses()).toEqual([principal, norte]);

		calls.list.mockRejectedValueOnce(new Error('No se pudo conectar con el servidor.'));
		expect(await readWarehouseList(calls)).toEqual({
			warehouses: [principal, norte],
			error: null,
			fromCache: true
		});
	});

	it.each([
		[new Error('Fallo de red'), 'Fallo de red'],
		[new ApiError(500, ''), 'Error al cargar almacenes']
	])('without a copy tells the failure %#', async (failure, message) => {
		const calls = fakeCalls();
		calls.list.mockRejectedValueOnce(failure);
		expect(await readWarehouseList(calls)).toEqual({
			warehouses: [],
			error: message,
			fromCache: false
		});
	});

	it('says signed-out for a 401, whatever copy there is', async () => {
		const calls = fakeCalls();
		await readWarehouseList(calls);
		calls.list.mockRejectedValueOnce(new ApiError(401, 'No autenticado'));
		expect(await readWarehouseList(calls)).toBe('signed-out');
	});
});

describe('the warehouse screen', () => {
	const listed = { warehouses: [principal, norte], error: null, fromCache: false };

	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});

	it('deletes, tells it with the quoted name, and reads the list again', async () => {
		const calls = fakeCalls();
		const state = new WarehousesScreenState(listed, vi.fn(), calls);
		calls.list.mockResolvedValueOnce({ success: true, data: { warehouses: [principal] } });
		await state.remove(norte);
		expect(calls.remove).toHaveBeenCalledWith('b');
		expect(toast.success).toHaveBeenCalledWith('Almacén "Norte" eliminado');
		expect(state.warehouses).toEqual([principal]);
		expect(state.deleting).toBe(false);
	});

	it.each([
		[
			new ApiError(409, 'No se puede eliminar el almacén principal'),
			'No se puede eliminar el almacén principal'
		],
		[new ApiError(500, ''), 'Error al eliminar']
	])('tells a refused deletion and keeps the list %#', async (failure, message) => {
		const calls = fakeCalls();
		calls.remove.mockRejectedValueOnce(failure);
		const state = new WarehousesScreenState(listed, vi.fn(), calls);
		await state.remove(principal);
		expect(toast.error).toHaveBeenCalledWith(message);
		expect(calls.list).not.toHaveBeenCalled();
		expect(state.warehouses).toEqual([principal, norte]);
	});

	it('sends a person the service no longer knows to sign in', async () => {
		const calls = fakeCalls();
		calls.list.mockRejectedValueOnce(new ApiError(401, 'No autenticado'));
		const signedOut = vi.fn();
		const state = new WarehousesScreenState(listed, signedOut, calls);
		await state.reload();
		expect(signedOut).toHaveBeenCalledOnce();
		expect(state.warehouses).toEqual([principal, norte]);
	});
});
