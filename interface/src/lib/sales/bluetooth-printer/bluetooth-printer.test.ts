import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Venta } from '$lib/core/api';
import { STORAGE_KEYS } from '$lib/core/storage';
import { buildKitchenTicket, buildSaleReceipt, TEST_SALE_RECEIPT } from '$lib/sales/receipts';
import type { BluetoothPlatform } from './bluetooth-platform';
import { createBluetoothPrinter, publishPrinterDiagnostics } from './bluetooth-printer';
import { readPrinterConfig } from './printer-config';
import { UNSUPPORTED_MESSAGE } from './printer-errors';
import { FakePlatform, fakePrinter, uuid16, VirtualClock } from './test-support';

const venta: Venta = {
	_id: '65f000000000000000000001',
	numero_venta: 42,
	fecha: '2026-03-14T23:35:00.000Z',
	estado: 'activa',
	metodo_pago: 'efectivo',
	total: { usd: 10, bs: 400 },
	tasa_cambio: { valor: 40, tasa: 'oficial' },
	items: [
		{ producto_id: 'p1', nombre: 'Harina PAN', cantidad: 2, precio_unitario: 5, subtotal: 10 }
	]
};

const text = (bytes: number[]) => String.fromCharCode(...bytes);

function setup(platform: BluetoothPlatform | null, organization = 'Bodega Central') {
	const clock = new VirtualClock();
	const printer = createBluetoothPrinter({
		platform: () => platform,
		sleep: clock.sleep,
		organizationName: () => organization
	});
	return { clock, printer };
}

function withPrinter(organization?: string) {
	const platform = new FakePlatform();
	const { clock, printer } = setup(platform, organization);
	const fake = fakePrinter(clock);
	platform.picks(fake.device);
	return { platform, printer, ...fake };
}

beforeEach(() => {
	localStorage.clear();
	vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-03-14T23:35:00Z') });
});
afterEach(() => vi.useRealTimers());

describe('without Bluetooth on the device', () => {
	it('every print returns quietly and only connecting explains why', async () => {
		const { printer } = setup(null);
		const kitchen = { items: [{ nombre: 'Arepa', cantidad: 1 }] };
		await expect(
			Promise.all([
				printer.printSaleReceipt(venta, 'Mi Bodega'),
				printer.printKitchenTicket(kitchen),
				printer.printTestSaleReceipt(),
				printer.printTestRestaurantReceipt()
			])
		).resolves.toEqual([undefined, undefined, undefined, undefined]);
		expect(printer.isSupported()).toBe(false);
		await expect(printer.connect()).rejects.toThrow(UNSUPPORTED_MESSAGE);
	});
});

describe('printing', () => {
	it('a sale receipt carries the footer the person configured, at the configured pace', async () => {
		localStorage.setItem(STORAGE_KEYS.printerPie, 'Vuelva pronto');
		const { printer, characteristic } = withPrinter();
		printer.saveConfig({ ancho_caracteres: 48, chunk_size: 64 });

		await printer.printSaleReceipt(venta, 'Mi Bodega');

		const printed = text(characteristic.received());
		expect(printed).toContain('MI BODEGA');
		expect(printed).toContain('Vuelva pronto');
		expect(characteristic.attempts[0]?.bytes).toHaveLength(64);
		expect(printer.state).toBe('conectado');
	});

	it('the test receipt is the test layout at this device configuration', async () => {
		const { printer, characteristic } = withPrinter('Arepas Doña Rosa');
		await printer.printTestSaleReceipt();
		const expected = buildSaleReceipt(TEST_SALE_RECEIPT, readPrinterConfig('Arepas Doña Rosa'));
		expect(characteristic.received()).toEqual([...expected]);
	});

	it('a kitchen ticket follows this device station and prints nothing for another one', async () => {
		const { platform, printer, characteristic } = withPrinter();
		printer.savePrintRole({ estacion_filtro: 'barra', estacion_nombre_filtro: 'Barra' });
		const order = { items: [{ nombre: 'Parrilla mixta', cantidad: 1, estacion_id: 'parrilla' }] };

		await printer.printKitchenTicket(order);
		expect(characteristic.attempts).toEqual([]);
		expect(platform.requests).toEqual([]);

		const drinks = {
			items: [...order.items, { nombre: 'Papelón', cantidad: 2, estacion_id: 'barra' }]
		};
		await printer.printKitchenTicket(drinks);
		const filter = { estacion_filtro: 'barra', estacion_nombre_filtro: 'Barra' };
		const expected = buildKitchenTicket(drinks, readPrinterConfig(), filter);
		expect(characteristic.received()).toEqual([...expected!]);
	});
});

describe('the diagnostic record', () => {
	afterEach(() => {
		delete (globalThis as { __getPrinterDiagnosticInfo?: unknown }).__getPrinterDiagnosticInfo;
	});

	it('describes the connected printer once published', async () => {
		const { printer } = withPrinter();
		publishPrinterDiagnostics(printer);
		await printer.connect();

		const hook = (globalThis as { __getPrinterDiagnosticInfo?: () => unknown })
			.__getPrinterDiagnosticInfo;
		expect(hook?.()).toEqual({
			estado: 'conectado',
			config: readPrinterConfig(),
			device_name: 'MP58-04',
			device_id: 'id-MP58-04',
			gatt_connected: true,
			service_uuid: uuid16('18f0'),
			char_uuid: uuid16('2af1'),
			supports_write_without_response: true,
			supports_write: true,
			is_bluetooth_supported: true
		});
	});
});
