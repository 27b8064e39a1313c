// Receipts as readable text for the tests: commands as {ESC a 1} tokens, text as it prints.
import type { Venta } from '$lib/core/api';
import type { ReceiptLayout } from './receipt-types';

const PREFIXES: Record<number, string> = { 27: 'ESC', 29: 'GS' };
// Command letter → how many argument bytes follow it.
const ARGUMENTS: Record<string, Record<string, number>> = {
	ESC: { '@': 0, a: 1, E: 1, d: 1 },
	GS: { '!': 1, V: 2 }
};

const shown = (byte: number) =>
	byte === 10 || (byte >= 32 && byte < 127) ? String.fromCharCode(byte) : `{0x${byte}}`;

export function render(bytes: Uint8Array | null): string {
	if (bytes === null) return '(nada)';
	const all = [...bytes];
	let text = '';
	for (let i = 0; i < all.length; i++) {
		const byte = all[i] ?? 0;
		const prefix = PREFIXES[byte];
		if (!prefix) {
			text += shown(byte);
			continue;
		}
		const letter = String.fromCharCode(all[i + 1] ?? 0);
		const count = ARGUMENTS[prefix]?.[letter];
		if (count === undefined) throw new Error(`Unknown command ${prefix} ${letter}`);
		const args = all.slice(i + 2, i + 2 + count);
		text += `{${[prefix, letter, ...args].join(' ')}}`;
		i += 1 + count;
	}
	return text;
}

/** Only the text lines, without command tokens. */
export const printedLines = (bytes: Uint8Array | null): string[] =>
	render(bytes)
		.replace(/\{[^}]*\}/g, '')
		.split('\n');

const FIXTURES: Record<string, string> = import.meta.glob('./fixtures/*.txt', {
	query: '?raw',
	import: 'default',
	eager: true
});

export function fixture(name: string): string {
	const text = FIXTURES[`./fixtures/${name}`];
	if (text === undefined) throw new Error(`No fixture ${name}`);
	return text;
}

export const layout = (
	ancho_caracteres: number,
	changes: Partial<ReceiptLayout> = {}
): ReceiptLayout => ({
	ancho_caracteres,
	modo_corte: 'cut',
	lineas_avance: 3,
	tipo_separador: 'solid',
	...changes
});

/** A paid sale of one line, answered by the service; tests change what they look at. */
export function venta(changes: Partial<Venta> = {}): Venta {
	return {
		_id: '65f0a1b2c3d4e5f607182930',
		numero_venta: 42,
		fecha: '2026-03-14T18:05:00.000Z',
		estado: 'activa',
		metodo_pago: 'efectivo',
		total: { usd: 18.5, bs: 740 },
		tasa_cambio: { valor: 40, tasa: 'oficial' },
		items: [
			{
				producto_id: 'p1',
				nombre: 'Harina PAN',
				nombre_snapshot: 'Harina P.A.N. 1kg',
				cantidad: 2,
				cantidad_presentaciones: 2,
				precio_unitario: 9.25,
				subtotal: 18.5
			}
		],
		usuario_creador: { full_name: 'María Pérez' },
		cliente: { nombre: 'José Núñez' },
		...changes
	};
}
