import { describe, expect, it } from 'vitest';
import type { BluetoothPlatform } from './bluetooth-platform';
import { PrinterConnection } from './connection';
import type { EstadoConexion } from './connection-state';
import {
	CHOOSER_CANCELLED_MESSAGE,
	NO_ACTIVE_PRINTER_MESSAGE,
	NO_WRITE_CHARACTERISTIC_MESSAGE,
	UNSUPPORTED_MESSAGE
} from './printer-errors';
import {
	FakeCharacteristic,
	FakeDevice,
	FakePlatform,
	FakeService,
	fakePrinter,
	uuid16,
	VirtualClock
} from './test-support';

function setup(platform: BluetoothPlatform | null = new FakePlatform()) {
	const clock = new VirtualClock();
	const connection = new PrinterConnection(() => platform, clock.sleep);
	const states: EstadoConexion[] = [];
	connection.state.subscribe((estado) => states.push(estado));
	return { clock, connection, states };
}

const bluetoothError = (name: string, message: string) =>
	Object.assign(new Error(message), { name });

describe('connecting', () => {
	it('without Bluetooth says which browser to use and changes no state', async () => {
		const { connection, states } = setup(null);
		await expect(connection.connect()).rejects.toThrow(UNSUPPORTED_MESSAGE);
		expect(UNSUPPORTED_MESSAGE).toContain('la app gratuita "Bluefy" desde la App Store');
		expect(states).toEqual(['desconectado']);
	});

	it.each([
		'MP58-04',
		'mp-58 azul',
		'FRM-5809',
		'MHT-P58D',
		'MTP-II',
		'POS-58',
		'BlueTooth Printer',
		'Printer001'
	])('takes the permitted printer %s without the chooser', async (name) => {
		const platform = new FakePlatform();
		const { clock, connection, states } = setup(platform);
		const { device, characteristic } = fakePrinter(clock, { name });
		platform.permitted = [new FakeDevice('Audífonos', []), device];

		const channel = await connection.connect();
		expect(channel.characteristic).toBe(characteristic);
		expect(platform.requests).toEqual([]);
		expect(states).toEqual(['desconectado', 'conectando', 'conectado']);
	});

	it('asks the chooser for any device with access to the printer services', async () => {
		const platform = new FakePlatform([new FakeDevice('Audífonos', [])]);
		const { clock, connection } = setup(platform);
		platform.picks(fakePrinter(clock).device);

		await connection.connect();
		expect(platform.requests).toHaveLength(1);
		expect(platform.requests[0]?.acceptAllDevices).toBe(true);
		expect(platform.requests[0]?.optionalServices).toEqual([
			'000018f0-0000-1000-8000-00805f9b34fb',
			'00001101-0000-1000-8000-00805f9b34fb',
			'0000e7e1-0000-1000-8000-00805f9b34fb',
			'0000fee7-0000-1000-8000-00805f9b34fb',
			'49535343-fe7d-4ae5-8fa9-9fafd205e455',
			'0000eee0-0000-1000-8000-00805f9b34fb',
			'0000eee2-0000-1000-8000-00805f9b34fb',
			'0000fff0-0000-1000-8000-00805f9b34fb',
			'0000ff00-0000-1000-8000-00805f9b34fb',
			'e7810a71-73ae-499d-8c15-faa9aef0c3f2'
		]);
	});

	it('reuses the open channel', async () => {
		const platform = new FakePlatform();
		const { clock, connection } = setup(platform);
		const { device } = fakePrinter(clock);
		platform.picks(device);

		const first = await connection.connect();
		expect(await connection.connect()).toBe(first);
		expect(device.gatt.connectCalls).toBe(1);
	});

	it('two connections asked at once share one attempt', async () => {
		const platform = new FakePlatform();
		const { clock, connection } = setup(platform);
		platform.picks(fakePrinter(clock).device);

		const [a, b] = await Promise.all([connection.connect(), connection.connect()]);
		expect(a).toBe(b);
		expect(platform.requests).toHaveLength(1);
	});

	it('tries the link 3 times 500 ms apart', async () => {
		const platform = new FakePlatform();
		const { clock, connection } = setup(platform);
		const { device } = fakePrinter(clock);
		device.gatt.failingConnects = 2;
		platform.picks(device);

		await connection.connect();
		expect(device.gatt.connectCalls).toBe(3);
		expect(clock.pauses).toEqual([500, 500]);
	});

	it('a remembered printer that does not answer gives way to the chooser and 3 more tries', async () => {
		const clock = new VirtualClock();
		const remembered = fakePrinter(clock, { name: 'MP58-vieja' }).device;
		remembered.gatt.failingConnects = 3;
		const chosen = fakePrinter(clock, { name: 'MP58-nueva' });
		chosen.device.gatt.failingConnects = 2;
		const platform = new FakePlatform([remembered]).picks(chosen.device);
		const connection = new PrinterConnection(() => platform, clock.sleep);

		const channel = await connection.connect();
		expect(channel.characteristic).toBe(chosen.characteristic);
		expect([remembered.gatt.connectCalls, chosen.device.gatt.connectCalls]).toEqual([3, 3]);
		expect(clock.pauses).toEqual([500, 500, 500, 500]);
		expect(connection.device).toBe(chosen.device);
	});

	it('a chosen printer that never answers ends with the last error', async () => {
		const platform = new FakePlatform();
		const { clock, connection, states } = setup(platform);
		const { device } = fakePrinter(clock);
		device.gatt.failingConnects = 10;
		platform.picks(device);

		await expect(connection.connect()).rejects.toThrow('Connection attempt failed.');
		expect(device.gatt.connectCalls).toBe(3);
		expect(platform.requests).toHaveLength(1);
		expect(states.at(-1)).toBe('error');
	});

	it.each([
		['a security error', bluetoothError('SecurityError', 'Not allowed'), NO_ACTIVE_PRINTER_MESSAGE],
		[
			'a missing user gesture',
			new Error('Must be handling a user gesture to show a permission request.'),
			NO_ACTIVE_PRINTER_MESSAGE
		],
		['a not-found error', bluetoothError('NotFoundError', 'No device'), CHOOSER_CANCELLED_MESSAGE],
		[
			'a cancelled chooser',
			new Error('User cancelled the requestDevice() chooser.'),
			CHOOSER_CANCELLED_MESSAGE
		],
		['a search cancelled', new Error('Búsqueda cancelado'), CHOOSER_CANCELLED_MESSAGE],
		['another failure', new Error('Adapter is off'), 'Adapter is off']
	])('%s from the chooser reads as the person should see it', async (_, error, message) => {
		const platform = new FakePlatform();
		platform.chooser = () => Promise.reject(error);
		const { connection, states } = setup(platform);

		await expect(connection.connect()).rejects.toThrow(message);
		expect(states).toEqual(['desconectado', 'conectando', 'error']);
	});
});

describe('the write channel', () => {
	const pair = (clock: VirtualClock, service: string, characteristic: string) =>
		new FakeService(service, [
			new FakeCharacteristic(characteristic, { write: true, writeWithoutResponse: false }, clock)
		]);

	it.each([
		[
			[
				['ff00', 'ff02'],
				['18f0', '2af1']
			],
			'18f0',
			'2af1'
		],
		[
			[
				['fff0', 'fff2'],
				['1101', '1101']
			],
			'1101',
			'1101'
		],
		[
			[
				['eee0', 'eee1'],
				['e7e1', 'e7e2']
			],
			'e7e1',
			'e7e2'
		],
		[
			[
				['fff0', 'fff2'],
				['ff00', 'ff02']
			],
			'ff00',
			'ff02'
		],
		[
			[
				['eee0', 'eee1'],
				['fff0', 'fff2']
			],
			'fff0',
			'fff2'
		],
		[
			[
				['18f0', '9999'],
				['eee0', 'eee1']
			],
			'eee0',
			'eee1'
		]
	])('among %j the known pair %s/%s is taken', async (offered, service, characteristic) => {
		const clock = new VirtualClock();
		const services = offered.map(([s, c]) => pair(clock, uuid16(s!), uuid16(c!)));
		const platform = new FakePlatform().picks(new FakeDevice('X', services));
		const connection = new PrinterConnection(() => platform, clock.sleep);

		const channel = await connection.connect();
		expect([channel.serviceUuid, channel.characteristic.uuid]).toEqual([
			uuid16(service),
			uuid16(characteristic)
		]);
	});

	it('the ISSC pair is known by its full identifiers', async () => {
		const clock = new VirtualClock();
		const service = '49535343-fe7d-4ae5-8fa9-9fafd205e455';
		const characteristic = '49535343-9724-4471-be6b-8020574b5c93';
		const platform = new FakePlatform().picks(
			new FakeDevice('X', [
				pair(clock, uuid16('abcd'), uuid16('abce')),
				pair(clock, service, characteristic)
			])
		);
		const channel = await new PrinterConnection(() => platform, clock.sleep).connect();
		expect(channel.characteristic.uuid).toBe(characteristic);
	});

	it('without a known pair the first writable characteristic of any service serves', async () => {
		const clock = new VirtualClock();
		const readOnly = new FakeCharacteristic(
			'r',
			{ write: false, writeWithoutResponse: false },
			clock
		);
		const quick = new FakeCharacteristic('w', { write: false, writeWithoutResponse: true }, clock);
		const platform = new FakePlatform().picks(
			new FakeDevice('X', [
				new FakeService('a', [readOnly]),
				new FakeService('b', [readOnly, quick])
			])
		);
		const channel = await new PrinterConnection(() => platform, clock.sleep).connect();
		expect([channel.serviceUuid, channel.characteristic]).toEqual(['b', quick]);
	});

	it('a printer without a writable characteristic is refused', async () => {
		const clock = new VirtualClock();
		const readOnly = new FakeCharacteristic(
			'r',
			{ write: false, writeWithoutResponse: false },
			clock
		);
		const platform = new FakePlatform().picks(
			new FakeDevice('X', [new FakeService('a', [readOnly])])
		);
		const { connection, states } = setup(platform);

		await expect(connection.connect()).rejects.toThrow(NO_WRITE_CHARACTERISTIC_MESSAGE);
		expect(states.at(-1)).toBe('error');
	});
});

describe('the connection state', () => {
	it('a printer going away returns to desconectado and the next print connects again', async () => {
		const platform = new FakePlatform();
		const { clock, connection, states } = setup(platform);
		const { device } = fakePrinter(clock);
		platform.picks(device);
		await connection.connect();

		device.powerOff();
		expect(states.at(-1)).toBe('desconectado');
		expect(connection.channel).toBeNull();

		await connection.connect();
		expect(states.at(-1)).toBe('conectado');
		expect(platform.requests).toHaveLength(1);
	});

	it('disconnecting forgets the device: the next connection asks again', async () => {
		const platform = new FakePlatform();
		const { clock, connection, states } = setup(platform);
		const { device } = fakePrinter(clock);
		platform.picks(device);
		await connection.connect();

		connection.disconnect();
		expect([states.at(-1), device.gatt.connected, connection.device]).toEqual([
			'desconectado',
			false,
			null
		]);
		await connection.connect();
		expect(platform.requests).toHaveLength(2);
	});

	it('a listener hears the current state at once and every change until it leaves', async () => {
		const platform = new FakePlatform();
		const { clock, connection } = setup(platform);
		platform.picks(fakePrinter(clock).device);
		const heard: EstadoConexion[] = [];

		const leave = connection.state.subscribe((estado) => heard.push(estado));
		await connection.connect();
		leave();
		connection.disconnect();
		expect(heard).toEqual(['desconectado', 'conectando', 'conectado']);
	});
});
