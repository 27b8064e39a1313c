// What a diagnostic report tells support about this device's Bluetooth printer.
import type { PrinterConnection } from './connection';
import type { EstadoConexion } from './connection-state';
import type { PrinterConfig } from './printer-config';

export interface PrinterDiagnosticInfo {
	estado: EstadoConexion;
	config: PrinterConfig;
	device_name: string | null;
	device_id: string | null;
	gatt_connected: boolean;
	service_uuid: string | null;
	char_uuid: string | null;
	supports_write_without_response: boolean | null;
	supports_write: boolean | null;
	is_bluetooth_supported: boolean;
}

export function printerDiagnosticInfo(
	connection: PrinterConnection,
	config: PrinterConfig,
	supported: boolean
): PrinterDiagnosticInfo {
	const { device, channel } = connection;
	const properties = channel?.characteristic.properties;
	return {
		estado: connection.state.estado,
		config,
		device_name: device?.name ?? null,
		device_id: device?.id ?? null,
		gatt_connected: device?.gatt?.connected ?? false,
		service_uuid: channel?.serviceUuid ?? null,
		char_uuid: channel?.characteristic.uuid ?? null,
		supports_write_without_response: properties?.writeWithoutResponse ?? null,
		supports_write: properties?.write ?? null,
		is_bluetooth_supported: supported
	};
}
