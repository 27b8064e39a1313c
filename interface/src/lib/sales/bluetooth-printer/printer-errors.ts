// The texts a person reads when the Bluetooth printer cannot be reached or does not answer.

export const UNSUPPORTED_MESSAGE =
	'Este dispositivo o navegador no soporta impresión Bluetooth de forma nativa. Si estás usando un iPhone o iPad (iOS), puedes descargar la app gratuita "Bluefy" desde la App Store para abrir Negova y conectar tu impresora, o bien utilizar un dispositivo Android con Chrome.';
export const NO_GATT_MESSAGE = 'No se pudo establecer conexión GATT.';
export const NO_WRITE_CHARACTERISTIC_MESSAGE =
	'No se encontró característica de escritura compatible en la impresora.';
export const NO_ACTIVE_PRINTER_MESSAGE =
	'No hay una impresora activa o conectada. Por favor, ve a Configuración (icono de engranaje) para emparejar y conectar tu impresora Bluetooth.';
export const CHOOSER_CANCELLED_MESSAGE = 'Búsqueda de impresora cancelada.';
export const NO_ANSWER_MESSAGE =
	'La impresora Bluetooth no respondió (GATT). Verifica que esté encendida, con papel y cerca del dispositivo.';

function asError(cause: unknown): Error {
	if (cause instanceof Error) return cause;
	return new Error(typeof cause === 'string' && cause ? cause : NO_GATT_MESSAGE);
}

function mentions(error: Error, words: string[]): boolean {
	const message = error.message.toLowerCase();
	return words.some((word) => message.includes(word));
}

/** A failed connection as the person should read it. */
export function connectError(cause: unknown): Error {
	const error = asError(cause);
	// Browsers refuse the chooser outside a tap: the person must connect from the settings.
	if (error.name === 'SecurityError' || mentions(error, ['user gesture']))
		return new Error(NO_ACTIVE_PRINTER_MESSAGE, { cause: error });
	if (error.name === 'NotFoundError' || mentions(error, ['cancelled', 'cancelado', 'chooser']))
		return new Error(CHOOSER_CANCELLED_MESSAGE, { cause: error });
	return error;
}

/** A print that failed after the reconnection. */
export function printError(cause: unknown): Error {
	const error = asError(cause);
	return mentions(error, ['gatt', 'unknown reason'])
		? new Error(NO_ANSWER_MESSAGE, { cause: error })
		: error;
}
