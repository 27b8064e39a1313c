// Finding where a thermal printer takes its bytes: the known service/characteristic pairs of
// the common printer chips first, then any characteristic that accepts writes.
import type { GattCharacteristic, GattServer } from './bluetooth-platform';
import { NO_WRITE_CHARACTERISTIC_MESSAGE } from './printer-errors';

/** A 16-bit identifier in the Bluetooth base UUID. */
const short = (id: string) => `0000${id}-0000-1000-8000-00805f9b34fb`;

const ISSC_SERVICE = '49535343-fe7d-4ae5-8fa9-9fafd205e455';

/** Services the chooser must grant access to; the browser hides the others from the page. */
export const PRINTER_SERVICES: readonly string[] = [
	short('18f0'),
	short('1101'),
	short('e7e1'),
	short('fee7'),
	ISSC_SERVICE,
	short('eee0'),
	short('eee2'),
	short('fff0'),
	short('ff00'),
	'e7810a71-73ae-499d-8c15-faa9aef0c3f2'
];

const KNOWN_PAIRS: readonly [service: string, characteristic: string][] = [
	[short('18f0'), short('2af1')],
	[short('1101'), short('1101')],
	[short('e7e1'), short('e7e2')],
	[ISSC_SERVICE, '49535343-9724-4471-be6b-8020574b5c93'],
	[short('ff00'), short('ff02')],
	[short('fff0'), short('fff2')],
	[short('eee0'), short('eee1')]
];

export interface WriteChannel {
	serviceUuid: string;
	characteristic: GattCharacteristic;
}

const writable = (c: GattCharacteristic) => c.properties.write || c.properties.writeWithoutResponse;

// A printer lacks most of these: a missing service or characteristic only moves the search on.
const orNone = <T>(lookup: Promise<T>): Promise<T | null> => lookup.catch(() => null);
const orEmpty = <T>(lookup: Promise<T[]>): Promise<T[]> => lookup.catch(() => []);

async function knownPair(server: GattServer): Promise<WriteChannel | null> {
	for (const [serviceUuid, characteristicUuid] of KNOWN_PAIRS) {
		const characteristic = await orNone(
			server.getPrimaryService(serviceUuid).then((s) => s.getCharacteristic(characteristicUuid))
		);
		if (characteristic) return { serviceUuid, characteristic };
	}
	return null;
}

async function anyWritable(server: GattServer): Promise<WriteChannel | null> {
	for (const service of await orEmpty(server.getPrimaryServices())) {
		const characteristic = (await orEmpty(service.getCharacteristics())).find(writable);
		if (characteristic) return { serviceUuid: service.uuid, characteristic };
	}
	return null;
}

export async function findWriteChannel(server: GattServer): Promise<WriteChannel> {
	const channel = (await knownPair(server)) ?? (await anyWritable(server));
	if (!channel) throw new Error(NO_WRITE_CHARACTERISTIC_MESSAGE);
	return channel;
}
