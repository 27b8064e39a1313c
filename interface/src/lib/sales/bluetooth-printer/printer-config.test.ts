import { beforeEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from '$lib/core/storage';
import {
	DEFAULT_PRINTER_CONFIG,
	PRINTER_CONFIG_CHANGED,
	PRINTER_PRESETS,
	readPrinterConfig,
	savePrinterConfig,
	type PrinterConfig
} from './printer-config';

const KEY = STORAGE_KEYS.btPrinterConfig;
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null') as PrinterConfig | null;
const store = (value: unknown) => localStorage.setItem(KEY, JSON.stringify(value));

beforeEach(() => localStorage.clear());

describe('reading the printer configuration', () => {
	it.each([
		['nothing stored', undefined, {}],
		['an unreadable text', 'no es json', {}],
		['a partial object', { modo_corte: 'cut' }, { modo_corte: 'cut' }],
		[
			'invalid fields, left at their defaults',
			{ ancho_caracteres: 'ancho', lineas_avance: 40, modo_corte: 'tijera', tipo_separador: 3 },
			{}
		],
		['width 30, chunk 64', { ancho_caracteres: 30, chunk_size: 64 }, { chunk_size: 20 }],
		[
			'width 32, chunk 21, slow pause',
			{ ancho_caracteres: 32, chunk_size: 21, chunk_delay_ms: 90 },
			{ ancho_caracteres: 32, chunk_size: 20, chunk_delay_ms: 50 }
		],
		[
			'width 30, chunk 40, quick pause',
			{ ancho_caracteres: 30, chunk_size: 40, chunk_delay_ms: 5 },
			{ chunk_size: 20, chunk_delay_ms: 20 }
		],
		[
			'width 30, chunk 20 keeps its pause',
			{ ancho_caracteres: 30, chunk_size: 20, chunk_delay_ms: 90 },
			{ chunk_delay_ms: 90 }
		],
		[
			'width 48, chunk 128',
			{ ancho_caracteres: 48, chunk_size: 128, chunk_delay_ms: 100 },
			{ ancho_caracteres: 48, chunk_size: 64, chunk_delay_ms: 100 }
		],
		[
			'width 48, chunk 64',
			{ ancho_caracteres: 48, chunk_size: 64 },
			{ ancho_caracteres: 48, chunk_size: 64 }
		]
	])('%s', (_, value, expected) => {
		if (typeof value === 'string') localStorage.setItem(KEY, value);
		else if (value) store(value);
		expect(readPrinterConfig()).toEqual({ ...DEFAULT_PRINTER_CONFIG, ...expected });
	});

	it('stores the narrow-paper correction back', () => {
		store({ ancho_caracteres: 30, chunk_size: 64 });
		readPrinterConfig();
		expect(stored()).toMatchObject({ ancho_caracteres: 30, chunk_size: 20, chunk_delay_ms: 35 });
	});

	it.each([
		['Arepas La Esquina', { modo_corte: 'cut', lineas_avance: 0 }],
		['LAS AREPAS DE MAMÁ', { modo_corte: 'cut', lineas_avance: 0 }],
		['Panadería Central', {}],
		[undefined, {}]
	])('a device never configured at %s', (organization, expected) => {
		expect(readPrinterConfig(organization)).toEqual({ ...DEFAULT_PRINTER_CONFIG, ...expected });
	});

	it('an arepa shop with a stored configuration keeps what it stored', () => {
		store({ lineas_avance: 2 });
		expect(readPrinterConfig('Arepas 24h')).toMatchObject({ modo_corte: 'feed', lineas_avance: 2 });
	});
});

describe('saving the printer configuration', () => {
	it('merges the change, stores it and announces it', () => {
		store({ tipo_separador: 'dotted' });
		const heard = vi.fn();
		window.addEventListener(PRINTER_CONFIG_CHANGED, heard);
		const saved = savePrinterConfig({ lineas_avance: 5 });
		window.removeEventListener(PRINTER_CONFIG_CHANGED, heard);

		expect(saved).toEqual({
			...DEFAULT_PRINTER_CONFIG,
			tipo_separador: 'dotted',
			lineas_avance: 5
		});
		expect(stored()).toEqual(saved);
		expect((heard.mock.calls[0]?.[0] as CustomEvent).detail).toEqual(saved);
	});

	it.each(PRINTER_PRESETS.map((p) => [p.nombre, p.config] as const))(
		'preset %s is stored as it is read back',
		(_, config) => {
			const saved = savePrinterConfig(config);
			expect(stored()).toEqual(saved);
			expect(readPrinterConfig()).toEqual(saved);
		}
	);

	it('the 80 mm preset keeps its packet within the 64-byte limit', () => {
		const preset = PRINTER_PRESETS.find((p) => p.nombre === 'Estándar 80mm (Autocorte)');
		expect(savePrinterConfig(preset!.config)).toMatchObject({
			ancho_caracteres: 48,
			chunk_size: 64
		});
	});

	it('narrowing the paper brings the packet down with it', () => {
		savePrinterConfig({ ancho_caracteres: 48, chunk_size: 64 });
		expect(savePrinterConfig({ ancho_caracteres: 30 })).toMatchObject({ chunk_size: 20 });
	});

	it.each([
		[
			{ ancho_caracteres: 100 },
			'El ancho de ticket debe ser un número entero entre 20 y 60 caracteres.'
		],
		[
			{ ancho_caracteres: Number.NaN },
			'El ancho de ticket debe ser un número entero entre 20 y 60 caracteres.'
		],
		[{ chunk_size: 0 }, 'El tamaño de paquete debe ser un número entero mayor que 0.'],
		[
			{ chunk_delay_ms: -1 },
			'El intervalo de transmisión debe ser un número entero entre 0 y 10000 ms.'
		],
		[{ lineas_avance: 11 }, 'Las líneas de avance deben ser un número entero entre 0 y 10.'],
		[{ modo_corte: 'tijera' }, 'El método de finalización no es válido.'],
		[{ tipo_separador: 'ondas' }, 'El estilo de separadores no es válido.'],
		[
			{ forzar_write_con_respuesta: 'si' },
			'La escritura con confirmación debe estar activada o desactivada.'
		]
	])('refuses %o and changes nothing', (change, message) => {
		store({ lineas_avance: 2 });
		const heard = vi.fn();
		window.addEventListener(PRINTER_CONFIG_CHANGED, heard);
		expect(() => savePrinterConfig(change as Partial<PrinterConfig>)).toThrow(message);
		window.removeEventListener(PRINTER_CONFIG_CHANGED, heard);
		expect(stored()).toEqual({ lineas_avance: 2 });
		expect(heard).not.toHaveBeenCalled();
	});
});
