// Sending a document to the printer in small packets with pauses, so slow printers keep up.
import type { GattCharacteristic } from './bluetooth-platform';
import type { PrinterConfig } from './printer-config';
import type { Sleep } from './sleep';

export interface WritePace {
	chunkSize: number;
	delayMs: number;
	forceWithResponse: boolean;
}

/** The packet every printer takes, and its pause, used once a larger packet was refused. */
const SAFE_CHUNK = 20;
const SAFE_DELAY_MS = 35;
/** A reconnected printer that failed once gets the safest pace. */
const RETRY_DELAY_MS = 40;

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export function writePace(config: PrinterConfig): WritePace {
	const narrow = config.ancho_caracteres <= 32;
	return {
		chunkSize: clamp(config.chunk_size, 10, narrow ? 20 : 64),
		delayMs: Math.max(config.chunk_delay_ms, 20),
		forceWithResponse: config.forzar_write_con_respuesta
	};
}

/** The pace of the second attempt after a reconnection. */
export function safestPace(pace: WritePace): WritePace {
	return { ...pace, chunkSize: SAFE_CHUNK, delayMs: Math.max(pace.delayMs, RETRY_DELAY_MS) };
}

function chunkWriter(characteristic: GattCharacteristic, forceWithResponse: boolean) {
	const { write, writeWithoutResponse } = characteristic.properties;
	const withResponse = (chunk: Uint8Array<ArrayBuffer>) =>
		characteristic.writeValueWithResponse(chunk);
	if (!writeWithoutResponse || forceWithResponse) return withResponse;
	return async (chunk: Uint8Array<ArrayBuffer>) => {
		try {
			await characteristic.writeValueWithoutResponse(chunk);
		} catch (error) {
			if (!write) throw error;
			await withResponse(chunk);
		}
	};
}

/**
 * Writes `bytes` in order, each byte once. A refused packet larger than the safe size is sent
 * again in safe packets from its first byte, and the rest of the document goes the same way.
 */
export async function writeDocument(
	characteristic: GattCharacteristic,
	bytes: Uint8Array,
	pace: WritePace,
	sleep: Sleep
): Promise<void> {
	const writeChunk = chunkWriter(characteristic, pace.forceWithResponse);
	let { chunkSize, delayMs } = pace;
	let offset = 0;
	while (offset < bytes.length) {
		const chunk = bytes.slice(offset, offset + chunkSize);
		try {
			await writeChunk(chunk);
			offset += chunk.length;
		} catch (error) {
			if (chunk.length <= SAFE_CHUNK) throw error;
			chunkSize = SAFE_CHUNK;
			delayMs = Math.max(delayMs, SAFE_DELAY_MS);
		}
		if (offset < bytes.length) await sleep(delayMs);
	}
}
