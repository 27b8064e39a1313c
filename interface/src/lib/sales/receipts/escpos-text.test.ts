import { describe, expect, it } from 'vitest';
import { bs, bsGrouped, quantity, toPrintable, usd, usdGrouped } from './escpos-text';

describe('text for the printer', () => {
	it.each([
		['Ñoño pidió café con azúcar', 'Nono pidio cafe con azucar'],
		['ÁÉÍÓÚ üÜ', 'AEIOU uU'],
		['Mesa 1 → Cocina ← Bar', 'Mesa 1 -> Cocina <- Bar'],
		['“Hola” «chao» ‘sí’', '"Hola" "chao" \'si\''],
		['10–20 — fin • nota', '10-20 - fin * nota'],
		['Precio 5€ ✓ 🍔', 'Precio 5  '],
		['a\tb\r\nc', 'a\tb\r\nc'],
		// Already decomposed accents print the same as composed ones.
		['Jose\u0301', 'Jose']
	])('%j → %j', (text, printed) => {
		expect(toPrintable(text)).toBe(printed);
	});
});

describe('figures', () => {
	it.each([
		[12.5, '$12.50', 'Bs. 12.50'],
		[1.005, '$1.01', 'Bs. 1.01'],
		[10000, '$10000.00', 'Bs. 10000.00'],
		[-2, '-$2.00', 'Bs. -2.00'],
		[Number.NaN, '$0.00', 'Bs. 0.00']
	])('%s is %s and %s', (value, dollars, bolivars) => {
		expect(usd(value)).toBe(dollars);
		expect(bs(value)).toBe(bolivars);
	});

	it('groups the shift report amounts the Venezuelan way', () => {
		expect(usdGrouped(1234.56)).toBe('$1.234,56');
		expect(bsGrouped(1234.56)).toBe('Bs. 1.234,56');
	});

	it.each([
		[2, '2'],
		[1.5, '1.5'],
		[0.125, '0.125'],
		[0.1 + 0.2, '0.3'],
		[1.0004, '1']
	])('quantity %s prints %s', (value, text) => {
		expect(quantity(value)).toBe(text);
	});
});
