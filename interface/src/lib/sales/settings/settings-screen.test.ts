import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import { STORAGE_KEYS } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import { readKeptSalesConfig } from '../config';
import { SalesSettingsState } from './settings-screen.svelte';

const STORED = { business_mode: 'inventory', control_caja_enabled: false, warehouse_id: 'a1' };
const answer = (data: unknown): Promise<Envelope> => Promise.resolve({ success: true, data });

function fakeScreen(restaurant = false) {
	const calls = {
		getConfig: vi.fn(() => answer(STORED)),
		updateConfig: vi.fn((body: Record<string, unknown>) => answer({ ...STORED, ...body })),
		listWarehouses: vi.fn(() => answer({ warehouses: [{ _id: 'a1', nombre: 'Principal' }] })),
		go: vi.fn(() => Promise.resolve()),
		restaurant: () => restaurant
	};
	return { calls, screen: new SalesSettingsState(calls) };
}

beforeEach(() => {
	vi.spyOn(toast, 'success');
	vi.spyOn(toast, 'error');
	vi.spyOn(toast, 'warning');
});
afterEach(() => {
	vi.restoreAllMocks();
	localStorage.clear();
});

describe('opening the sales settings', () => {
	it('fills the form and the warehouse chooser', async () => {
		const { screen } = fakeScreen();
		await screen.load();
		expect(screen.phase).toBe('ready');
		expect(screen.form.warehouse_id).toBe('a1');
		expect(screen.warehouses.map((w) => w.nombre)).toEqual(['Principal']);
	});

	it.each([
		[
			'a lost session on the record',
			'getConfig',
			new ApiError(401, 'No autenticado'),
			'/auth/login'
		],
		['a lost session on the warehouses', 'listWarehouses', new ApiError(401, 'x'), '/auth/login'],
		[
			'no right to the settings',
			'getConfig',
			new ApiError(403, 'Prohibido'),
			'/ventas/nueva?modo=pos'
		]
	] as const)('leaves the screen on %s', async (_, call, error, path) => {
		const { calls, screen } = fakeScreen();
		calls[call].mockRejectedValueOnce(error);
		await screen.load();
		expect(calls.go).toHaveBeenCalledWith(path);
		expect(screen.phase).toBe('loading');
	});

	it.each([
		['the service’s message', new ApiError(500, 'Base de datos caída'), 'Base de datos caída'],
		['the default text', new Error(''), 'No se pudo cargar la configuración de ventas']
	])('shows a failed load with %s', async (_, error, message) => {
		const { calls, screen } = fakeScreen();
		calls.getConfig.mockRejectedValueOnce(error);
		await screen.load();
		expect([screen.phase, screen.loadError]).toEqual(['failed', message]);
		await screen.load();
		expect(screen.phase).toBe('ready');
	});

	it('opens without warehouses when only their list fails', async () => {
		const { calls, screen } = fakeScreen();
		calls.listWarehouses.mockRejectedValueOnce(new ApiError(500, 'x'));
		await screen.load();
		expect([screen.phase, screen.warehouses]).toEqual(['ready', []]);
	});

	it('hides the stock and reader sections from restaurants', () => {
		const hidden = ['modo_operativo', 'almacen', 'presentacion', 'modo_lector'] as const;
		expect(hidden.map((id) => fakeScreen(true).screen.shows(id))).toEqual([
			false,
			false,
			false,
			false
		]);
		expect(hidden.map((id) => fakeScreen(false).screen.shows(id))).toEqual([
			true,
			true,
			true,
			true
		]);
	});
});

describe('changing and saving the sales settings', () => {
	it('keeps the last payment method on and says why', async () => {
		const { screen } = fakeScreen();
		await screen.load();
		screen.form.metodos_pago_habilitados = ['zelle'];
		screen.switchPaymentMethod('zelle', false);
		expect(screen.form.metodos_pago_habilitados).toEqual(['zelle']);
		expect(toast.warning).toHaveBeenCalledWith('Debe quedar al menos un método habilitado.');
	});

	it('sends the record, then keeps the device settings and the copy, and goes to the sale screen', async () => {
		const { calls, screen } = fakeScreen();
		await screen.load();
		screen.form.control_caja_enabled = true;
		screen.form.mostrarEscaner = false;
		screen.form.metricas_panel = ['hora_pico'];
		await screen.save();
		expect(calls.updateConfig).toHaveBeenCalledWith(
			expect.objectContaining({ control_caja_enabled: true, metricas_panel: ['hora_pico'] })
		);
		expect(readKeptSalesConfig()).toMatchObject({
			control_caja_enabled: true,
			warehouse_id: 'a1',
			timestamp: expect.any(Number)
		});
		expect(localStorage.getItem(STORAGE_KEYS.mostrarEscanerVentas)).toBe('false');
		expect(localStorage.getItem(STORAGE_KEYS.dashboardMetricas)).toBe('["hora_pico"]');
		expect(toast.success).toHaveBeenCalledWith('Ajustes guardados');
		expect(calls.go).toHaveBeenCalledWith('/ventas/nueva');
	});

	it.each([
		[
			'a refusal',
			new ApiError(422, 'El IVA debe estar entre 0 y 100'),
			'El IVA debe estar entre 0 y 100'
		],
		['a failure without message', new Error(''), 'Error al guardar']
	])('stays with the form and keeps nothing after %s', async (_, error, message) => {
		const { calls, screen } = fakeScreen();
		await screen.load();
		calls.updateConfig.mockRejectedValueOnce(error);
		await screen.save();
		expect(vi.mocked(toast.error).mock.calls[0]?.[0]).toBe(message);
		expect(readKeptSalesConfig()).toBeNull();
		expect(calls.go).not.toHaveBeenCalled();
		expect(screen.saving).toBe(false);
	});

	it('sends nothing while the business mode is unchosen', async () => {
		const { calls, screen } = fakeScreen();
		calls.getConfig.mockReturnValueOnce(answer({}));
		await screen.load();
		await screen.save();
		expect(calls.updateConfig).not.toHaveBeenCalled();
		expect(toast.error).toHaveBeenCalledWith('Selecciona el modo operativo de tu negocio', {
			reportable: false
		});
	});
});
