// The Bluetooth thermal printer: connection, configuration and every document it prints.
import type { Venta } from '$lib/core/api';
import { session } from '$lib/core/session';
import {
	buildKitchenTicket,
	buildRestaurantReceipt,
	buildSaleReceipt,
	buildShiftClosingReport,
	readAgentSettings,
	saleReceiptData,
	TEST_RESTAURANT_RECEIPT,
	TEST_SALE_RECEIPT,
	type KitchenTicketData,
	type RestaurantReceiptData,
	type ShiftClosingData
} from '$lib/sales/receipts';
import { bluetoothPlatform, type BluetoothPlatform } from './bluetooth-platform';
import { PrinterConnection } from './connection';
import type { EstadoConexion, EstadoListener } from './connection-state';
import { writePace } from './gatt-writer';
import { PrintQueue } from './print-queue';
import { readPrintRole, savePrintRole, stationFilter } from './print-role';
import { readPrinterConfig, savePrinterConfig, type PrinterConfig } from './printer-config';
import { printerDiagnosticInfo, type PrinterDiagnosticInfo } from './printer-diagnostics';
import { sleep, type Sleep } from './sleep';

export interface PrinterDeps {
	platform: () => BluetoothPlatform | null;
	sleep: Sleep;
	/** The organization's name, which picks the defaults of a device never configured. */
	organizationName: () => string | undefined;
}

export function createBluetoothPrinter({ platform, sleep, organizationName }: PrinterDeps) {
	const connection = new PrinterConnection(platform, sleep);
	const queue = new PrintQueue(connection, sleep);
	const readConfig = () => readPrinterConfig(organizationName());

	/** Without Bluetooth nothing is built or sent: printing is optional on such devices. */
	async function print(build: (config: PrinterConfig) => Uint8Array | null): Promise<void> {
		if (!platform()) return;
		const config = readConfig();
		const bytes = build(config);
		if (bytes) await queue.print(bytes, writePace(config));
	}

	return {
		isSupported: (): boolean => platform() !== null,
		/** Connects (or keeps the link) and rejects with the text to show. */
		connect: async (): Promise<void> => {
			await connection.connect();
		},
		/** Ends the link and forgets the device. */
		disconnect: (): void => connection.disconnect(),
		get state(): EstadoConexion {
			return connection.state.estado;
		},
		subscribe: (listener: EstadoListener): (() => void) => connection.state.subscribe(listener),
		readConfig,
		saveConfig: (change: Partial<PrinterConfig>): PrinterConfig =>
			savePrinterConfig(change, organizationName()),
		readPrintRole,
		savePrintRole,
		printSaleReceipt: (venta: Venta, negocioNombre?: string): Promise<void> =>
			print((layout) =>
				buildSaleReceipt(saleReceiptData(venta, negocioNombre, readAgentSettings().pie), layout)
			),
		/** Prints nothing when this device's station has no item in the order. */
		printKitchenTicket: (data: KitchenTicketData): Promise<void> =>
			print((layout) => buildKitchenTicket(data, layout, stationFilter(readPrintRole()))),
		printRestaurantReceipt: (data: RestaurantReceiptData): Promise<void> =>
			print((layout) => buildRestaurantReceipt(data, layout)),
		printShiftClosingReport: (data: ShiftClosingData): Promise<void> =>
			print((layout) => buildShiftClosingReport(data, layout)),
		printTestSaleReceipt: (): Promise<void> =>
			print((layout) => buildSaleReceipt(TEST_SALE_RECEIPT, layout)),
		printTestRestaurantReceipt: (): Promise<void> =>
			print((layout) => buildRestaurantReceipt(TEST_RESTAURANT_RECEIPT, layout)),
		diagnostics: (): PrinterDiagnosticInfo =>
			printerDiagnosticInfo(connection, readConfig(), platform() !== null)
	};
}

export type BluetoothPrinter = ReturnType<typeof createBluetoothPrinter>;

export const bluetoothPrinter: BluetoothPrinter = createBluetoothPrinter({
	platform: bluetoothPlatform,
	sleep,
	organizationName: () => session.organization?.name
});

type DiagnosticsHook = { __getPrinterDiagnosticInfo?: () => PrinterDiagnosticInfo };

/** Lets a diagnostic report include the printer's state; the app calls it once at start. */
export function publishPrinterDiagnostics(printer: BluetoothPrinter = bluetoothPrinter): void {
	(globalThis as DiagnosticsHook).__getPrinterDiagnosticInfo = () => printer.diagnostics();
}
