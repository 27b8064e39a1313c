import { describe, expect, it } from 'vitest';
import { lookupKey, lookupReady, typedDocument } from './document-number';
import { phonePrefixChoices, splitWholePhone, typedPhone } from './phone';

describe('typing a document number', () => {
	it.each([
		['J', '123456789', '12345678-9'],
		['G', '12345678', '12345678'],
		['J', '12345678-90', '12345678-9'],
		['J', 'J-1234.5678/9', '12345678-9'],
		['V', '30.200.100', '30200100'],
		['E', '12345678901', '1234567890'],
		['P', 'abc', '']
	])('%s "%s" shows "%s"', (prefix, typed, shown) => {
		expect(typedDocument(prefix, typed)).toBe(shown);
	});
});

describe('when a number is looked up', () => {
	it.each([
		['V', '123456', false],
		['V', '1234567', true],
		['V', '12345678', true],
		['E', '1234567890', true],
		['J', '12345678', false],
		['J', '12345678-9', true],
		['G', '123456789', false]
	])('%s %s: %s', (prefix, number, ready) => {
		expect(lookupReady(prefix, number)).toBe(ready);
	});

	it('keys a lookup by prefix and number, so another prefix is another customer', () => {
		expect(lookupKey('V', '1234567')).not.toBe(lookupKey('E', '1234567'));
	});
});

describe('phones', () => {
	it.each([
		['0414-123.45.67', '0414123'],
		['12345678', '1234567']
	])('typing "%s" keeps "%s"', (typed, kept) => expect(typedPhone(typed)).toBe(kept));

	it.each([
		['04141234567', '0414', '1234567'],
		['04181234567', '0418', '1234567'],
		['02121234567', null, '02121234567']
	])('a stored %s splits into %s and %s', (digits, prefijo, numero) => {
		expect(splitWholePhone(digits)).toEqual({ prefijo, numero });
	});

	it('keeps a stored prefix the chooser does not list', () => {
		expect(phonePrefixChoices('0418')).toContain('0418');
		expect(phonePrefixChoices('0412')).toHaveLength(6);
	});
});
