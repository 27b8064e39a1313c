import { describe, expect, it } from 'vitest';
import {
	directoryEntries,
	entriesByName,
	entryByDocument,
	entryOf,
	withEntry,
	type DirectoryEntry
} from './directory-entries';

const ENTRIES: DirectoryEntry[] = [
	{ nombre: 'Ana Pérez', cedula: 'V-12345678', telefono: '04141234567', email: 'ana@x.com' },
	{
		nombre: 'Comercial Uno',
		cedula: 'J-12345678-9',
		telefono: '1234567',
		telefono_prefijo: '0424'
	},
	{
		nombre: 'Luis Mora',
		identificacion: '7654321',
		telefono_numero: '7654321',
		telefono_prefijo: '0416',
		telefono: ''
	},
	{ nombre: 'Eva Díaz', cedula_digits: '11222333', prefijo: 'E', telefono: '02125551234' }
];

describe('finding a customer of this device by document', () => {
	it.each([
		['V', '12345678', 'Ana Pérez'],
		['E', '12345678', null],
		['J', '12345678-9', 'Comercial Uno'],
		// An entry without a known prefix answers any.
		['P', '7654321', 'Luis Mora'],
		['E', '11222333', 'Eva Díaz'],
		['V', '99999999', null]
	])('%s %s finds %s', (prefix, number, name) => {
		expect(entryByDocument(ENTRIES, prefix, number)?.nombre ?? null).toBe(name);
	});

	it.each([
		['V', '12345678', '0414', '1234567'],
		['J', '12345678-9', '0424', '1234567'],
		['P', '7654321', '0416', '7654321'],
		['E', '11222333', null, '02125551234']
	])('%s %s has the phone %s %s', (prefix, number, telefonoPrefijo, telefono) => {
		expect(entryByDocument(ENTRIES, prefix, number)).toMatchObject({ telefonoPrefijo, telefono });
	});

	it('leaves the discounts alone when the entry has none, and drops malformed ones', () => {
		expect(entryByDocument(ENTRIES, 'V', '12345678')?.descuentos).toBeNull();
		const withDiscounts: DirectoryEntry[] = [
			{
				cedula: 'V-1234567',
				descuentos: [
					{ producto_id: 'all', presentacion_id: null, tipo: 'porcentaje', valor: 5 },
					{ producto_id: 'p1', tipo: 'precio_fijo' } as never
				]
			}
		];
		expect(entryByDocument(withDiscounts, 'V', '1234567')?.descuentos).toEqual([
			{ producto_id: 'all', presentacion_id: null, tipo: 'porcentaje', valor: 5 }
		]);
	});
});

describe('searching the directory by name', () => {
	it('matches any part of the name, case aside, with the document and a default phone prefix', () => {
		expect(entriesByName(ENTRIES, 'MORA').map((c) => c.nombre)).toEqual(['Luis Mora']);
		expect(entriesByName(ENTRIES, 'zz')).toEqual([]);
		const [ana] = entriesByName(ENTRIES, 'PÉREZ');
		expect(ana).toMatchObject({ prefijo: 'V', numero: '12345678', telefonoPrefijo: '0414' });
		expect(entriesByName(ENTRIES, 'eva')[0]).toMatchObject({ telefonoPrefijo: '0412' });
	});

	it('answers at most ten', () => {
		const many = Array.from({ length: 12 }, (_, i) => ({ nombre: `Cliente ${i}` }));
		expect(entriesByName(many, 'cliente')).toHaveLength(10);
	});

	it('reads a stored list that is not all records', () => {
		expect(directoryEntries([null, 'x', { nombre: 'Ana' }])).toEqual([{ nombre: 'Ana' }]);
		expect(directoryEntries({ nombre: 'Ana' })).toEqual([]);
	});
});

describe('adding the customer of a sale', () => {
	const sale = {
		prefijo: 'V',
		numero: '12345678',
		nombre: ' Ana Pérez ',
		telefonoPrefijo: '0414',
		telefono: '1234567',
		email: '',
		custom_field_values: { color: 'rojo' }
	};

	it('stores the document, the joined phone and the remembered values', () => {
		expect(entryOf(sale)).toEqual({
			nombre: 'Ana Pérez',
			cedula: 'V-12345678',
			cedula_digits: '12345678',
			prefijo: 'V',
			telefono: '04141234567',
			telefono_prefijo: '0414',
			telefono_numero: '1234567',
			email: '',
			custom_field_values: { color: 'rojo' }
		});
	});

	it.each([
		['the same document digits', { ...sale, nombre: 'Otra' }, false],
		['another document', { ...sale, numero: '1111111' }, true],
		['no document and a known name', { ...sale, numero: '', nombre: 'luis mora' }, true],
		[
			'no document and the name of an entry without one',
			{ ...sale, numero: '', nombre: 'ANA' },
			true
		]
	])('with %s is added: %s', (_, customer, added) => {
		expect(withEntry(ENTRIES, entryOf(customer)) !== null).toBe(added);
	});

	it('does not add a customer without a document twice', () => {
		const once = withEntry([], entryOf({ ...sale, numero: '' }))!;
		expect(withEntry(once, entryOf({ ...sale, numero: '', nombre: 'ana pérez' }))).toBeNull();
	});
});
