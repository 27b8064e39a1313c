// The part of Web Bluetooth the printer uses, typed here so the module needs no types package
// and tests can stand a fake device in for the real one.

export interface CharacteristicProperties {
	readonly write: boolean;
	readonly writeWithoutResponse: boolean;
}

export interface GattCharacteristic {
	readonly uuid: string;
	readonly properties: CharacteristicProperties;
	writeValueWithResponse(value: Uint8Array<ArrayBuffer>): Promise<void>;
	writeValueWithoutResponse(value: Uint8Array<ArrayBuffer>): Promise<void>;
}

export interface GattService {
	readonly uuid: string;
	getCharacteristic(uuid: string): Promise<GattCharacteristic>;
	getCharacteristics(): Promise<GattCharacteristic[]>;
}

export interface GattServer {
	readonly connected: boolean;
	connect(): Promise<GattServer>;
	disconnect(): void;
	getPrimaryService(uuid: string): Promise<GattService>;
	getPrimaryServices(): Promise<GattService[]>;
}

export interface PrinterDevice {
	readonly id: string;
	readonly name?: string;
	readonly gatt?: GattServer;
	addEventListener(type: 'gattserverdisconnected', listener: () => void): void;
}

export interface DeviceRequest {
	acceptAllDevices: true;
	optionalServices: string[];
}

export interface BluetoothPlatform {
	requestDevice(request: DeviceRequest): Promise<PrinterDevice>;
	/** Devices this site was allowed before; missing where the browser does not offer it yet. */
	getDevices?(): Promise<PrinterDevice[]>;
}

/** The platform's Bluetooth, or null where the browser has none (iOS browsers, Firefox). */
export function bluetoothPlatform(): BluetoothPlatform | null {
	const navigator = globalThis.navigator as { bluetooth?: BluetoothPlatform } | undefined;
	return navigator?.bluetooth ?? null;
}
