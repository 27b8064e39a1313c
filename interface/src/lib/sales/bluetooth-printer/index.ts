// The Bluetooth thermal printer.
export {
	bluetoothPrinter,
	createBluetoothPrinter,
	publishPrinterDiagnostics,
	type BluetoothPrinter
} from './bluetooth-printer';
export { ESTADO_CONEXION_TEXTO, type EstadoConexion } from './connection-state';
export {
	DEFAULT_PRINTER_CONFIG,
	PRINTER_CONFIG_CHANGED,
	PRINTER_PRESETS,
	type PrinterConfig,
	type PrinterPreset
} from './printer-config';
export { PRINT_ROLE_CHANGED, type PrintRole } from './print-role';
export type { PrinterDiagnosticInfo } from './printer-diagnostics';
