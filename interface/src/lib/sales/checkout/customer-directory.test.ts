import { beforeEach, describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import { customerDirectory } from './customer-directory';
import { newOfflineId } from './offline-id';

const sale = {
	prefijo: 'J',
	numero: '12345678-9',
	nombre: 'Comercial Uno',
	telefonoPrefijo: '0424',
	telefono: '1234567',
	email: 'uno@x.com',
	custom_field_values: {}
};

beforeEach(() => localStorage.clear());

describe("this device's customer directory", () => {
	it('finds a customer it added, by document and by name, and adds them once', async () => {
		await customerDirectory.add(sale);
		await customerDirectory.add({ ...sale, nombre: 'Otro nombre' });
		expect(await customerDirectory.findByDocument('J', '12345678-9')).toMatchObject({
			nombre: 'Comercial Uno',
			telefonoPrefijo: '0424',
			telefono: '1234567'
		});
		expect((await customerDirectory.searchByName('uno')).map((c) => c.nombre)).toEqual([
			'Comercial Uno'
		]);
	});

	it('keeps the entries the frame stored and reads an unreadable list as empty', async () => {
		localStorage.setItem(
			STORAGE_KEYS.clientesCache,
			JSON.stringify([{ nombre: 'Ana', cedula: 'V-1234567' }])
		);
		await customerDirectory.add(sale);
		expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.clientesCache)!)).toHaveLength(2);

		localStorage.setItem(STORAGE_KEYS.clientesCache, '{no es json');
		expect(await customerDirectory.findByDocument('V', '1234567')).toBeNull();
		expect(await customerDirectory.searchByName('an')).toEqual([]);
	});
});

describe('the idempotency id', () => {
	it('is a version-4 UUID even where the page has no randomUUID', () => {
		const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
		const original = crypto.randomUUID;
		Object.defineProperty(crypto, 'randomUUID', { value: undefined, configurable: true });
		try {
			const [a, b] = [newOfflineId(), newOfflineId()];
			expect(a).toMatch(uuid);
			expect(a).not.toBe(b);
		} finally {
			Object.defineProperty(crypto, 'randomUUID', { value: original, configurable: true });
		}
	});
});
