import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Venta } from '$lib/core/api';
import { STORAGE_KEYS } from '$lib/core/storage';
import { printAfterSale, type PrintCalls } from './auto-print';

const VENTA = {
	_id: 'v1',
	numero_venta: 12,
	fecha: '2026-12-17T15:00:00.000Z',
	estado: 'activa',
	metodo_pago: 'efectivo',
	total: { usd: 10, bs: 400 },
	tasa_cambio: { valor: 40, tasa: 'oficial' },
	items: [{ producto_id: 'p', nombre: 'Harina', cantidad: 1, precio_unitario: 10, subtotal: 10 }]
} as Venta;

function calls(over: Partial<PrintCalls> = {}) {
	return {
		waitReady: vi.fn((_p: string, _ms: number) => Promise.resolve(true)),
		printTicket: vi.fn((_: unknown) => Promise.resolve({ ok: true })),
		printBluetooth: vi.fn((_v: Venta, _n?: string) => Promise.resolve()),
		organization: vi.fn(() => Promise.resolve({ name: 'Bodega Luz', rif: 'J-12345678-9' })),
		...over
	} satisfies PrintCalls;
}

describe('printing after a sale', () => {
	beforeEach(() => localStorage.clear());
	afterEach(() => vi.restoreAllMocks());

	it.each([
		['nothing set: the agent only', {}, 1, 0],
		['the agent switched off', { [STORAGE_KEYS.autoPrintTicket]: 'false' }, 0, 0],
		[
			'both printers',
			{ [STORAGE_KEYS.btAutoPrint]: 'true', [STORAGE_KEYS.printerName]: 'Caja 2' },
			1,
			1
		]
	])('%s', async (_, stored, agentTickets, receipts) => {
		for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
		const c = calls();
		await printAfterSale(VENTA, c);
		expect(c.printTicket).toHaveBeenCalledTimes(agentTickets);
		expect(c.printBluetooth).toHaveBeenCalledTimes(receipts);
		if (agentTickets) {
			const ticket = vi.mocked(c.printTicket).mock.calls[0]![0] as {
				negocio: { nombre: string };
				venta: { numero_venta: number };
				printer: { name: string };
			};
			expect(ticket.negocio.nombre).toBe('Bodega Luz');
			expect(ticket.venta.numero_venta).toBe(12);
			expect(c.waitReady).toHaveBeenCalledWith(ticket.printer.name, 20_000);
		}
		if (receipts) expect(c.printBluetooth).toHaveBeenCalledWith(VENTA, 'Bodega Luz');
	});

	it('gives up quietly when the agent is not running or a printer fails', async () => {
		localStorage.setItem(STORAGE_KEYS.btAutoPrint, 'true');
		const c = calls({
			waitReady: vi.fn(() => Promise.resolve(false)),
			printBluetooth: vi.fn(() => Promise.reject(new Error('GATT')))
		});
		await expect(printAfterSale(VENTA, c)).resolves.toBeUndefined();
		expect(c.printTicket).not.toHaveBeenCalled();
		// Known absent: the next sale asks once instead of waiting for it to start.
		await printAfterSale(VENTA, c);
		expect(c.waitReady).toHaveBeenLastCalledWith('XP-80C', 0);
	});
});
