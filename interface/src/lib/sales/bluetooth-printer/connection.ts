// Reaching the printer: the remembered device or the chooser, the GATT link with retries,
// and the channel the bytes go through.
import type { BluetoothPlatform, GattServer, PrinterDevice } from './bluetooth-platform';
import { ConnectionState } from './connection-state';
import { connectError, NO_GATT_MESSAGE, UNSUPPORTED_MESSAGE } from './printer-errors';
import type { Sleep } from './sleep';
import { findWriteChannel, PRINTER_SERVICES, type WriteChannel } from './write-channel';

/** Names of the thermal printers sold here, taken again without asking. */
const PRINTER_NAME_PREFIXES = [
	'mp58',
	'mp-58',
	'frm',
	'mht',
	'mtp',
	'pos',
	'bluetooth printer',
	'printer'
];
const GATT_TRIES = 3;
const GATT_RETRY_MS = 500;

const looksLikePrinter = (device: PrinterDevice) => {
	const name = device.name?.toLowerCase() ?? '';
	return PRINTER_NAME_PREFIXES.some((prefix) => name.startsWith(prefix));
};

export class PrinterConnection {
	readonly state = new ConnectionState();
	#device: PrinterDevice | null = null;
	#channel: WriteChannel | null = null;
	#opening: Promise<WriteChannel> | null = null;
	#watched = new WeakSet<PrinterDevice>();
	readonly #platform: () => BluetoothPlatform | null;
	readonly #sleep: Sleep;

	constructor(platform: () => BluetoothPlatform | null, sleep: Sleep) {
		this.#platform = platform;
		this.#sleep = sleep;
	}

	get device(): PrinterDevice | null {
		return this.#device;
	}

	get channel(): WriteChannel | null {
		return this.#channel;
	}

	/** The open channel, connecting first when needed; one attempt at a time. */
	connect(): Promise<WriteChannel> {
		if (this.#channel && this.#device?.gatt?.connected) return Promise.resolve(this.#channel);
		const platform = this.#platform();
		if (!platform) return Promise.reject(new Error(UNSUPPORTED_MESSAGE));
		this.#opening ??= this.#open(platform).finally(() => (this.#opening = null));
		return this.#opening;
	}

	/** Ends the link and forgets the device: the next connection asks again. */
	disconnect(): void {
		const device = this.#device;
		this.#device = null;
		this.#channel = null;
		device?.gatt?.disconnect();
		this.state.set('desconectado');
	}

	/** Drops a link that stopped answering, keeping the device for a new attempt. */
	dropLink(): void {
		this.#channel = null;
		this.state.set('conectando');
		if (this.#device?.gatt?.connected) this.#device.gatt.disconnect();
	}

	/** A print failed for good after its reconnection. */
	failed(): void {
		this.state.set('error');
	}

	async #open(platform: BluetoothPlatform): Promise<WriteChannel> {
		this.state.set('conectando');
		try {
			this.#channel = await this.#openChannel(platform);
			this.state.set('conectado');
			return this.#channel;
		} catch (error) {
			this.#channel = null;
			this.state.set('error');
			throw connectError(error);
		}
	}

	async #openChannel(platform: BluetoothPlatform): Promise<WriteChannel> {
		const known = this.#device ?? (await this.#remembered(platform));
		let server: GattServer;
		try {
			server = await this.#linkTo(known ?? (await this.#choose(platform)));
		} catch (error) {
			// A remembered printer may be off or another one now: the person picks again.
			if (!known) throw error;
			server = await this.#linkTo(await this.#choose(platform));
		}
		return findWriteChannel(server);
	}

	async #remembered(platform: BluetoothPlatform): Promise<PrinterDevice | null> {
		const allowed = (await platform.getDevices?.().catch(() => [])) ?? [];
		const device = allowed.find(looksLikePrinter) ?? null;
		if (device) this.#adopt(device);
		return device;
	}

	async #choose(platform: BluetoothPlatform): Promise<PrinterDevice> {
		const device = await platform.requestDevice({
			acceptAllDevices: true,
			optionalServices: [...PRINTER_SERVICES]
		});
		this.#adopt(device);
		return device;
	}

	#adopt(device: PrinterDevice): void {
		this.#device = device;
		if (this.#watched.has(device)) return;
		this.#watched.add(device);
		device.addEventListener('gattserverdisconnected', () => {
			if (device !== this.#device) return;
			this.#channel = null;
			// While a connection is being made, that attempt decides the state.
			if (this.state.estado !== 'conectando') this.state.set('desconectado');
		});
	}

	async #linkTo(device: PrinterDevice): Promise<GattServer> {
		const gatt = device.gatt;
		if (!gatt) throw new Error(NO_GATT_MESSAGE);
		let lastError: unknown = new Error(NO_GATT_MESSAGE);
		for (let attempt = 1; attempt <= GATT_TRIES; attempt++) {
			if (attempt > 1) await this.#sleep(GATT_RETRY_MS);
			try {
				return await gatt.connect();
			} catch (error) {
				lastError = error;
			}
		}
		throw lastError;
	}
}
