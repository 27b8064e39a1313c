import { describe, expect, it } from 'vitest';
import { labelValue, leftColumn, pieces, rightColumn, separator, wrap } from './escpos-lines';

describe('columns', () => {
	it.each([
		['Harina', 4, 'Hari'],
		['Pan', 5, 'Pan  '],
		['Ñame', 6, 'Name  ']
	])('left column of %j in %s is %j', (text, n, column) => {
		expect(leftColumn(text, n)).toBe(column);
	});

	it.each([
		['$5.00', 7, '  $5.00'],
		['$10000.00', 7, '$10000.00']
	])('right column of %j in %s is %j, never cut', (text, n, column) => {
		expect(rightColumn(text, n)).toBe(column);
	});
});

describe('label and value', () => {
	it.each([
		['Total:', '$5.00', 20, ['Total:         $5.00']],
		['  IVA: ', ' $1.00 ', 12, ['IVA:   $1.00']],
		['PAGO MÓVIL:', '$10.00', 20, ['PAGO MOVIL:   $10.00']],
		// A value too wide for the line keeps every digit; the label moves above it.
		['TOTAL Bs.:', 'Bs. 123456789.00', 20, ['TOTAL Bs.:', 'Bs. 123456789.00'.padStart(20)]],
		['Vuelto:', 'Bs. 1234567890123456.00', 20, ['Vuelto:', 'Bs. 1234567890123456.00']]
	])('%j %j on %s', (label, value, width, lines) => {
		expect(labelValue(label, value, width)).toEqual(lines);
	});
});

describe('separators', () => {
	it.each([
		['solid', '-', '----------'],
		['solid', '=', '=========='],
		['dashed', '-', '- - - - - '],
		['dashed', '=', '= = = = = '],
		['dotted', '-', '. . . . . '],
		['asterisk', '-', '* * * * * ']
	] as const)('%s of %j', (type, char, line) => {
		expect(separator(type, char, 10)).toBe(line);
	});

	it('is cut to an odd width and hidden for none', () => {
		expect(separator('dashed', '-', 7)).toBe('- - - -');
		expect(separator('none', '-', 7)).toBeNull();
	});
});

describe('wrapping headers', () => {
	it.each([
		['Sucursal Chacao Centro', 10, ['Sucursal', 'Chacao', 'Centro']],
		['RIF J-12345678-9\n\nTel 0212', 12, ['RIF', 'J-12345678-9', '', 'Tel 0212']],
		['Supercalifragilistico', 8, ['Supercal']],
		['Dirección', 20, ['Direccion']]
	])('%j in %s', (text, width, lines) => {
		expect(wrap(text, width)).toEqual(lines);
	});

	it('cuts a name in pieces', () => {
		expect(pieces('Chocolate Savoy', 6)).toEqual(['Chocol', 'ate Sa', 'voy']);
		expect(pieces('', 6)).toEqual(['']);
	});
});
