import { describe, expect, it } from 'vitest';
import { ReceiptDocument } from './escpos-document';
import { layout, render } from './test-support';

describe('document start and end', () => {
	it.each([
		[{ modo_corte: 'cut' as const, lineas_avance: 5 }, '{GS V 65 16}'],
		[{ modo_corte: 'feed' as const, lineas_avance: 4 }, '{ESC d 4}'],
		[{ modo_corte: 'feed' as const, lineas_avance: 0 }, ''],
		[{ modo_corte: 'feed' as const, lineas_avance: 99 }, '{ESC d 10}'],
		[{ modo_corte: 'none' as const, lineas_avance: 3 }, '']
	])('%j ends with %j', (changes, ending) => {
		const bytes = new ReceiptDocument(layout(30, changes)).line('Hola').end();
		expect(render(bytes)).toBe(`{ESC @}Hola\n${ending}`);
	});

	it.each([
		[Number.NaN, 30],
		[5, 20],
		[200, 60],
		[47.6, 48]
	])('a width of %s lays out %s columns', (width, columns) => {
		const bytes = new ReceiptDocument(layout(width)).rule().end();
		expect(render(bytes)).toBe(`{ESC @}${'-'.repeat(columns)}\n{GS V 65 16}`);
	});

	it('converts every line and ends each with a line feed', () => {
		const bytes = new ReceiptDocument(layout(30, { modo_corte: 'none' }))
			.align('center')
			.bold(true)
			.doubleWidth(true)
			.line('Añadir\nMás')
			.end();
		expect(render(bytes)).toBe('{ESC @}{ESC a 1}{ESC E 1}{GS ! 16}Anadir\nMas\n');
	});
});
