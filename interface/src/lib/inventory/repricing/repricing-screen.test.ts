import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import { rememberAutoSync } from './auto-sync-local';
import type { RepricingCalls } from './repricing-calls';
import { RepricingScreen } from './repricing-screen.svelte';
import { DEFAULT_AUTO_SYNC } from './repricing-wire';

const NOW = Date.parse('2024-05-10T12:00:00Z');
const ok = (data: unknown) => Promise.resolve<Envelope>({ success: true, data });
const serviceConfig = {
	...DEFAULT_AUTO_SYNC,
	enabled: true,
	tasa: 'paralelo',
	frequency: 720,
	last_manual_test: '2024-05-10T06:00:00Z',
	last_price_update: '2024-05-10T10:00:00Z'
};

function fakeCalls(warehouses = [{ _id: 'w1', nombre: 'Tienda' }]): RepricingCalls {
	return {
		listWarehouses: vi.fn(() => ok({ warehouses })),
		getSalesSettings: vi.fn(() =>
			ok({
				tasa_preferida: 'personalizada',
				tasa_personalizada: { nombre: 'Tasa tienda', valor: 42 }
			})
		),
		getAutoSyncSettings: vi.fn(() => ok({ config: serviceConfig })),
		updateAutoSyncSettings: vi.fn(() => ok({})),
		triggerAutoSync: vi.fn(() => ok({})),
		actualizarPrecios: vi.fn(() => ok({})),
		listProducts: vi.fn(() => ok({ products: [] }))
	};
}

describe('opening the re-pricing tools', () => {
	beforeEach(() => vi.restoreAllMocks());
	afterEach(() => localStorage.clear());

	it('takes the service settings, restores both waits and starts on the preferred own rate', async () => {
		const screen = new RepricingScreen(vi.fn(), fakeCalls(), () => NOW);
		await screen.load(() => false);
		expect(screen.loading).toBe(false);
		expect(screen.custom).toEqual({ nombre: 'Tasa tienda', valor: 42 });
		expect(screen.manual.tasa).toBe('personalizada');
		expect(screen.manual.warehouse).toBe('all');
		expect(screen.manual.waiting(NOW)).toBe(true);
		expect(screen.auto.config).toEqual(serviceConfig);
		expect(screen.auto.testWaiting(NOW)).toBe(true);
	});

	it.each([
		['a small shop with one warehouse works on it', true, 'w1'],
		['anyone else starts on all', false, 'all']
	])('%s, in both tools', async (_what, smallShop, warehouse) => {
		const screen = new RepricingScreen(vi.fn(), fakeCalls(), () => NOW);
		await screen.load(() => smallShop);
		expect([screen.manual.warehouse, screen.auto.config.warehouse_id]).toEqual([
			warehouse,
			warehouse
		]);
	});

	it("falls back to this device's copy, else the defaults, when the service cannot answer", async () => {
		const calls = fakeCalls();
		vi.mocked(calls.getAutoSyncSettings).mockRejectedValue(new Error('sin red'));
		const screen = new RepricingScreen(vi.fn(), calls, () => NOW);
		await screen.load(() => false);
		expect(screen.auto.config).toEqual(DEFAULT_AUTO_SYNC);

		rememberAutoSync({ ...DEFAULT_AUTO_SYNC, enabled: true, tasa: 'euro' });
		await screen.load(() => false);
		expect(screen.auto.config).toMatchObject({ enabled: true, tasa: 'euro' });
	});

	it('still opens when the warehouses and sales settings fail', async () => {
		const calls = fakeCalls();
		vi.mocked(calls.listWarehouses).mockRejectedValue(new ApiError(500, 'Error'));
		vi.mocked(calls.getSalesSettings).mockRejectedValue(new ApiError(500, 'Error'));
		const screen = new RepricingScreen(vi.fn(), calls, () => NOW);
		await screen.load(() => true);
		expect([screen.warehouses, screen.custom, screen.manual.tasa]).toEqual([[], null, 'oficial']);
		expect(screen.loading).toBe(false);
	});

	it.each(['listWarehouses', 'getSalesSettings', 'getAutoSyncSettings'] as const)(
		'sends the person to sign in when %s finds the session gone',
		async (call) => {
			const calls = fakeCalls();
			vi.mocked(calls[call]).mockRejectedValue(new ApiError(401, 'No autenticado'));
			const signedOut = vi.fn();
			await new RepricingScreen(signedOut, calls, () => NOW).load(() => false);
			expect(signedOut).toHaveBeenCalledTimes(1);
		}
	);
});
