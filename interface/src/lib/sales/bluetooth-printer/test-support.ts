// A fake Bluetooth printer for the tests: it records every packet with its kind and time,
// fails the writes and connections it is told to, and disconnects on demand.
import type {
	BluetoothPlatform,
	CharacteristicProperties,
	DeviceRequest,
	GattCharacteristic,
	GattServer,
	GattService,
	PrinterDevice
} from './bluetooth-platform';
import type { Sleep } from './sleep';

/** Time that moves only when the code under test pauses. */
export class VirtualClock {
	now = 0;
	pauses: number[] = [];
	sleep: Sleep = (ms) => {
		this.pauses.push(ms);
		this.now += ms;
		return Promise.resolve();
	};
}

export interface WriteAttempt {
	bytes: number[];
	kind: 'with' | 'without';
	at: number;
	ok: boolean;
}

const bluetoothError = (name: string, message: string) =>
	Object.assign(new Error(message), { name });

export class FakeCharacteristic implements GattCharacteristic {
	attempts: WriteAttempt[] = [];
	/** 1-based numbers of the write attempts that fail, and how. */
	failing = new Map<number, Error>();
	/** Called before every write; a test may hold a write here. */
	beforeWrite: () => Promise<void> = () => Promise.resolve();

	constructor(
		readonly uuid: string,
		readonly properties: CharacteristicProperties,
		private readonly clock: VirtualClock
	) {}

	/** The bytes the printer received, in order. */
	received(): number[] {
		return this.attempts.filter((a) => a.ok).flatMap((a) => a.bytes);
	}

	failWrite(attempt: number, message = 'GATT operation failed for unknown reason.'): this {
		this.failing.set(attempt, bluetoothError('NetworkError', message));
		return this;
	}

	writeValueWithResponse(value: Uint8Array<ArrayBuffer>): Promise<void> {
		return this.#write(value, 'with');
	}

	writeValueWithoutResponse(value: Uint8Array<ArrayBuffer>): Promise<void> {
		return this.#write(value, 'without');
	}

	async #write(value: Uint8Array, kind: WriteAttempt['kind']): Promise<void> {
		await this.beforeWrite();
		const failure = this.failing.get(this.attempts.length + 1);
		this.attempts.push({ bytes: [...value], kind, at: this.clock.now, ok: !failure });
		if (failure) throw failure;
	}
}

export class FakeService implements GattService {
	constructor(
		readonly uuid: string,
		readonly characteristics: FakeCharacteristic[]
	) {}

	getCharacteristic(uuid: string): Promise<GattCharacteristic> {
		const found = this.characteristics.find((c) => c.uuid === uuid);
		return found
			? Promise.resolve(found)
			: Promise.reject(bluetoothError('NotFoundError', `No Characteristics matching UUID ${uuid}`));
	}

	getCharacteristics(): Promise<GattCharacteristic[]> {
		return Promise.resolve(this.characteristics);
	}
}

export class FakeGattServer implements GattServer {
	connected = false;
	connectCalls = 0;
	/** How many of the next connection attempts fail. */
	failingConnects = 0;

	constructor(
		readonly device: FakeDevice,
		readonly services: FakeService[]
	) {}

	connect(): Promise<GattServer> {
		this.connectCalls++;
		if (this.failingConnects > 0) {
			this.failingConnects--;
			return Promise.reject(bluetoothError('NetworkError', 'Connection attempt failed.'));
		}
		this.connected = true;
		return Promise.resolve(this);
	}

	disconnect(): void {
		if (!this.connected) return;
		this.connected = false;
		this.device.fireDisconnected();
	}

	getPrimaryService(uuid: string): Promise<GattService> {
		const found = this.services.find((s) => s.uuid === uuid);
		return found
			? Promise.resolve(found)
			: Promise.reject(bluetoothError('NotFoundError', `No Services matching UUID ${uuid}`));
	}

	getPrimaryServices(): Promise<GattService[]> {
		return Promise.resolve(this.services);
	}
}

export class FakeDevice implements PrinterDevice {
	readonly gatt: FakeGattServer;
	#listeners: (() => void)[] = [];

	constructor(
		readonly name: string | undefined,
		services: FakeService[],
		readonly id = `id-${name ?? 'sin-nombre'}`
	) {
		this.gatt = new FakeGattServer(this, services);
	}

	addEventListener(_type: 'gattserverdisconnected', listener: () => void): void {
		this.#listeners.push(listener);
	}

	fireDisconnected(): void {
		for (const listener of this.#listeners) listener();
	}

	/** The printer goes away (switched off, out of range). */
	powerOff(): void {
		this.gatt.disconnect();
	}
}

export class FakePlatform implements BluetoothPlatform {
	requests: DeviceRequest[] = [];
	/** What the chooser answers: the device picked, or the error of a cancelled chooser. */
	chooser: () => Promise<PrinterDevice> = () =>
		Promise.reject(bluetoothError('NotFoundError', 'User cancelled the requestDevice() chooser.'));

	constructor(public permitted: PrinterDevice[] = []) {}

	requestDevice(request: DeviceRequest): Promise<PrinterDevice> {
		this.requests.push(request);
		return this.chooser();
	}

	getDevices(): Promise<PrinterDevice[]> {
		return Promise.resolve(this.permitted);
	}

	picks(device: PrinterDevice): this {
		this.chooser = () => Promise.resolve(device);
		return this;
	}
}

/** The 16-bit identifier `id` as a full UUID. */
export const uuid16 = (id: string) => `0000${id}-0000-1000-8000-00805f9b34fb`;

/** A printer offering one writable characteristic `characteristic` in service `service`. */
export function fakePrinter(
	clock: VirtualClock,
	{
		name = 'MP58-04',
		service = uuid16('18f0'),
		characteristic = uuid16('2af1'),
		properties = { write: true, writeWithoutResponse: true }
	}: {
		name?: string;
		service?: string;
		characteristic?: string;
		properties?: CharacteristicProperties;
	} = {}
): { device: FakeDevice; characteristic: FakeCharacteristic } {
	const fake = new FakeCharacteristic(characteristic, properties, clock);
	return { device: new FakeDevice(name, [new FakeService(service, [fake])]), characteristic: fake };
}

/** `n` bytes counting 0, 1, 2 … (mod 256), so a repeated or lost byte shows. */
export const countingBytes = (n: number) => Uint8Array.from({ length: n }, (_, i) => i % 256);
