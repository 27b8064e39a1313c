import { describe, expect, it } from 'vitest';
import { formatConsoleArgs, installConsoleRing, recentConsoleErrors } from './console-ring';

describe('console error ring', () => {
	const circular: Record<string, unknown> = { a: 1 };
	circular.self = circular;
	const error = new TypeError('x is undefined');
	error.stack = 'TypeError: x is undefined\n    at venta.ts:10';

	it.each([
		{
			what: 'texts and numbers joined by spaces',
			args: ['[uploadImage] Network error:', 404],
			want: '[uploadImage] Network error: 404'
		},
		{
			what: 'objects as JSON',
			args: ['datos', { monto: 5, ok: false }],
			want: 'datos {"monto":5,"ok":false}'
		},
		{
			what: 'errors as name, message and stack',
			args: [error],
			want: 'TypeError: x is undefined\nTypeError: x is undefined\n    at venta.ts:10'
		},
		{ what: 'unserialisable objects do not throw', args: [circular], want: '[object Object]' },
		{ what: 'cut to 1000 characters', args: ['x'.repeat(1500)], want: 'x'.repeat(1000) }
	])('$what', ({ args, want }) => {
		expect(formatConsoleArgs(args)).toBe(want);
	});

	it('keeps the last five console errors once installed, and still prints them', () => {
		// The wrapper stays for the page; it must still hand every line to the console it found.
		const original = console.error;
		const printed: unknown[][] = [];
		console.error = (...args: unknown[]) => printed.push(args);
		installConsoleRing();
		installConsoleRing(); // a second call must not record twice
		for (let i = 1; i <= 7; i++) console.error('fallo', i);
		console.error = original;

		expect(recentConsoleErrors().map((e) => e.message)).toEqual([
			'fallo 3',
			'fallo 4',
			'fallo 5',
			'fallo 6',
			'fallo 7'
		]);
		expect(printed).toHaveLength(7);
		expect(Number.isNaN(Date.parse(recentConsoleErrors()[0]!.timestamp))).toBe(false);
		expect((globalThis as any).__recentConsoleErrors).toHaveLength(5);
	});
});
