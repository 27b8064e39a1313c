import { describe, expect, it } from 'vitest';
import { PrinterConnection } from './connection';
import type { EstadoConexion } from './connection-state';
import type { WritePace } from './gatt-writer';
import { PrintQueue } from './print-queue';
import { NO_ANSWER_MESSAGE } from './printer-errors';
import { countingBytes, FakePlatform, fakePrinter, VirtualClock } from './test-support';

const quickPace: WritePace = { chunkSize: 64, delayMs: 25, forceWithResponse: false };

function setup() {
	const clock = new VirtualClock();
	const printer = fakePrinter(clock, { properties: { write: false, writeWithoutResponse: true } });
	const platform = new FakePlatform().picks(printer.device);
	const connection = new PrinterConnection(() => platform, clock.sleep);
	const states: EstadoConexion[] = [];
	connection.state.subscribe((estado) => states.push(estado));
	const queue = new PrintQueue(connection, clock.sleep);
	return { clock, platform, connection, queue, states, ...printer };
}

describe('the print queue', () => {
	it('prints one job at a time, in order, settling 150 ms after each', async () => {
		const { clock, queue, characteristic } = setup();
		let release!: () => void;
		const held = new Promise<void>((resolve) => (release = resolve));
		characteristic.beforeWrite = () => held;

		const first = queue.print(Uint8Array.of(1, 1, 1), quickPace);
		const second = queue.print(Uint8Array.of(2, 2), quickPace);
		await Promise.resolve();
		characteristic.beforeWrite = () => Promise.resolve();
		release();
		await Promise.all([first, second]);

		expect(characteristic.received()).toEqual([1, 1, 1, 2, 2]);
		expect(clock.pauses).toEqual([150, 150]);
	});

	it('a failed job does not stop the next one', async () => {
		const { platform, queue, characteristic, device } = setup();
		const cancelled = new Error('User cancelled the requestDevice() chooser.');
		let asked = 0;
		platform.chooser = () => (asked++ === 0 ? Promise.reject(cancelled) : Promise.resolve(device));
		const failed = queue.print(Uint8Array.of(1), quickPace);
		const next = queue.print(Uint8Array.of(2), quickPace);

		await expect(failed).rejects.toThrow('Búsqueda de impresora cancelada.');
		await next;
		expect(characteristic.received()).toEqual([2]);
	});

	it('after a failed write it reconnects once and prints again at the safest pace', async () => {
		const { clock, queue, states, characteristic, device } = setup();
		const bytes = countingBytes(100);
		// The 64-byte packet and its first 20-byte piece are refused: the link is gone.
		characteristic.failWrite(2).failWrite(3);

		await queue.print(bytes, quickPace);

		const again = characteristic.attempts.slice(3);
		expect(states).toEqual(['desconectado', 'conectando', 'conectado', 'conectando', 'conectado']);
		expect(device.gatt.connectCalls).toBe(2);
		expect(again.map((a) => a.bytes.length)).toEqual([20, 20, 20, 20, 20]);
		expect(again.flatMap((a) => a.bytes)).toEqual([...bytes]);
		expect(clock.pauses).toEqual([25, 35, 400, 40, 40, 40, 40, 150]);
	});

	it.each([
		['GATT Server is disconnected. Cannot perform GATT operations.', NO_ANSWER_MESSAGE],
		['GATT operation failed for unknown reason.', NO_ANSWER_MESSAGE],
		['Printer out of paper', 'Printer out of paper']
	])('a second failure "%s" leaves the state in error', async (message, shown) => {
		const { queue, states, characteristic } = setup();
		characteristic.failWrite(1, message).failWrite(2, message);

		await expect(queue.print(countingBytes(10), quickPace)).rejects.toThrow(shown);
		expect(states.at(-1)).toBe('error');
	});
});
