import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Envelope } from '$lib/core/api';
import type { TasaRecord } from '$lib/core/money';
import { toast } from '$lib/core/toast';
import { ManualRepricing, NO_PRODUCTS, NO_RATE } from './manual-repricing.svelte';

const NOW = Date.parse('2024-05-10T12:00:00Z');
const HOUR = 3_600_000;
const onlyParalelo: TasaRecord = { paralelo: { promedio: 40 } };
const product = { _id: 'p1', nombre: 'Harina', precio: { usd: 2, bs: 70 } };

function fakeCalls(products: unknown[] = [product]) {
	return {
		listProducts: vi.fn(() =>
			Promise.resolve<Envelope>({ success: true, data: { products }, meta: { pages: 1 } })
		),
		actualizarPrecios: vi.fn(() =>
			Promise.resolve<Envelope>({
				success: true,
				data: {
					productos_actualizados: 3,
					tasa_aplicada: 40,
					last_price_update: '2024-05-10T12:00:05Z'
				}
			})
		)
	};
}

describe('manual re-pricing', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		for (const kind of ['success', 'error', 'info'] as const) vi.spyOn(toast, kind);
	});

	it('previews "promedio" with the point-of-sale rate: 40 when only the market rate is known', async () => {
		const tool = new ManualRepricing(fakeCalls(), () => NOW);
		tool.tasa = 'promedio';
		await tool.showPreview(onlyParalelo, null);
		expect(tool.preview?.rate).toBe(40);
		expect(tool.preview?.rows[0]).toMatchObject({ bsActual: 70, bsNuevo: 80 });
	});

	it.each([
		['no rate at all', null, NO_RATE, 'error'],
		['an empty warehouse', onlyParalelo, NO_PRODUCTS, 'info']
	] as const)('shows nothing to confirm with %s', async (_what, record, text, kind) => {
		const calls = fakeCalls([]);
		const tool = new ManualRepricing(calls, () => NOW);
		await tool.showPreview(record, null);
		expect(tool.preview).toBeNull();
		expect(toast[kind]).toHaveBeenCalledWith(
			text,
			...(kind === 'error' ? [{ reportable: false }] : [])
		);
		expect(calls.listProducts).toHaveBeenCalledTimes(record ? 1 : 0);
	});

	it('tells a failed product read with the service message or its own', async () => {
		const calls = fakeCalls();
		calls.listProducts.mockRejectedValueOnce(new ApiError(500, ''));
		const tool = new ManualRepricing(calls, () => NOW);
		await tool.showPreview(onlyParalelo, null);
		expect(toast.error).toHaveBeenCalledWith('Error al cargar productos');
		expect(tool.previewing).toBe(false);
	});

	it('applies what the preview showed, reports it and waits 6 hours from the service time', async () => {
		const calls = fakeCalls();
		const tool = new ManualRepricing(calls, () => NOW);
		tool.warehouse = 'w1';
		tool.tasa = 'paralelo';
		await tool.showPreview(onlyParalelo, null);
		await tool.confirm();
		expect(calls.actualizarPrecios).toHaveBeenCalledWith({ tasa: 'paralelo', warehouse_id: 'w1' });
		const text =
			'¡Precios actualizados! 3 producto(s) (incluyendo presentaciones). Tasa: 40,00 Bs/$';
		expect(tool.result).toBe(text);
		expect(toast.success).toHaveBeenCalledWith(text);
		expect(tool.availableAt).toBe(Date.parse('2024-05-10T12:00:05Z') + 6 * HOUR);
		expect(tool.waiting(NOW + 5 * HOUR)).toBe(true);
		expect(tool.preview).toBeNull();
	});

	it('drops a preview once the warehouse or rate changes, so nothing unseen is applied', async () => {
		const calls = fakeCalls();
		const tool = new ManualRepricing(calls, () => NOW);
		await tool.showPreview(onlyParalelo, null);
		tool.tasa = 'euro';
		expect(tool.preview).toBeNull();
		await tool.confirm();
		expect(calls.actualizarPrecios).not.toHaveBeenCalled();
	});

	it('takes the wait the service names when it refuses for now', async () => {
		const calls = fakeCalls();
		const message = 'Ya actualizaste los precios. Intenta más tarde.';
		calls.actualizarPrecios.mockRejectedValueOnce(
			new ApiError(429, message, { reason: 'espera', disponible_en: '2024-05-10T15:00:00Z' })
		);
		const tool = new ManualRepricing(calls, () => NOW);
		await tool.showPreview(onlyParalelo, null);
		await tool.confirm();
		expect(tool.availableAt).toBe(Date.parse('2024-05-10T15:00:00Z'));
		expect(toast.error).toHaveBeenCalledWith(message, { reportable: false });
		expect(tool.result).toBeNull();
	});

	it('restores the wait from the last update and previews nothing meanwhile', async () => {
		const calls = fakeCalls();
		const tool = new ManualRepricing(calls, () => NOW);
		tool.restore('2024-05-10T08:00:00Z');
		expect(tool.availableAt).toBe(Date.parse('2024-05-10T14:00:00Z'));
		await tool.showPreview(onlyParalelo, null);
		expect(calls.listProducts).not.toHaveBeenCalled();
		tool.restore('2024-05-10T05:00:00Z');
		expect(tool.waiting(NOW)).toBe(false);
	});
});
