import { describe, expect, it } from 'vitest';
import { customCell } from './custom-cell';

describe('a custom column’s cell', () => {
	it.each([
		[
			'url',
			'https://fabricante.example/ficha',
			{ kind: 'link', href: 'https://fabricante.example/ficha' }
		],
		['url', 'http://example.com', { kind: 'link', href: 'http://example.com/' }],
		['url', 'javascript:alert(1)', { kind: 'text', text: 'javascript:alert(1)' }],
		['url', 'data:text/html,hola', { kind: 'text', text: 'data:text/html,hola' }],
		['url', 'www.example.com', { kind: 'text', text: 'www.example.com' }],
		['url', '', { kind: 'empty', text: 'Sin URL' }],
		['qr_code', 'LOTE-7', { kind: 'qr', text: 'LOTE-7' }],
		['qr_code', 'None', { kind: 'empty', text: 'Sin QR' }],
		['barcode', '7591234567890', { kind: 'barcode', text: '7591234567890' }],
		['barcode', undefined, { kind: 'empty', text: 'Sin código' }],
		['date', '2025-03-05', { kind: 'text', text: '2025-03-05' }],
		['date', '2025-03-05T23:30:00-04:00', { kind: 'text', text: '2025-03-05' }],
		['date', '2025-03-06T02:00:00Z', { kind: 'text', text: '2025-03-06' }],
		['date', 'March 5, 2025', { kind: 'text', text: '2025-03-05' }],
		['date', 'pronto', { kind: 'text', text: 'pronto' }],
		['date', null, { kind: 'empty', text: 'Sin fecha' }],
		['string', ' Rojo ', { kind: 'text', text: 'Rojo' }],
		['string', '', { kind: 'empty', text: 'Sin texto' }],
		['number', 12.5, { kind: 'text', text: '12.5' }],
		['number', 'None', { kind: 'empty', text: 'Sin número' }],
		['string', { a: 1 }, { kind: 'empty', text: 'Sin texto' }]
	] as const)('%s %j shows %j', (type, value, cell) => {
		expect(customCell(type, value)).toEqual(cell);
	});
});
