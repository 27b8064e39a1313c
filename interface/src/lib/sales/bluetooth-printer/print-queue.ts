// One print job at a time: a printer fed two documents at once prints them interleaved.
import type { PrinterConnection } from './connection';
import { safestPace, writeDocument, type WritePace } from './gatt-writer';
import { printError } from './printer-errors';
import type { Sleep } from './sleep';

const RECONNECT_AFTER_MS = 400;
/** Lets the printer finish a document before the next one arrives. */
const SETTLE_AFTER_JOB_MS = 150;

export class PrintQueue {
	#tail: Promise<void> = Promise.resolve();
	readonly #connection: PrinterConnection;
	readonly #sleep: Sleep;

	constructor(connection: PrinterConnection, sleep: Sleep) {
		this.#connection = connection;
		this.#sleep = sleep;
	}

	/** Prints `bytes` once every earlier job has ended, printed or not. */
	print(bytes: Uint8Array, pace: WritePace): Promise<void> {
		const job = this.#tail.then(() => this.#run(bytes, pace));
		this.#tail = job.catch(() => undefined);
		return job;
	}

	async #run(bytes: Uint8Array, pace: WritePace): Promise<void> {
		const channel = await this.#connection.connect();
		try {
			await writeDocument(channel.characteristic, bytes, pace, this.#sleep);
		} catch {
			await this.#reprint(bytes, safestPace(pace));
		}
		await this.#sleep(SETTLE_AFTER_JOB_MS);
	}

	/** The link often drops silently: one fresh connection at the safest pace before giving up. */
	async #reprint(bytes: Uint8Array, pace: WritePace): Promise<void> {
		this.#connection.dropLink();
		await this.#sleep(RECONNECT_AFTER_MS);
		try {
			const channel = await this.#connection.connect();
			await writeDocument(channel.characteristic, bytes, pace, this.#sleep);
		} catch (error) {
			this.#connection.failed();
			throw printError(error);
		}
	}
}
