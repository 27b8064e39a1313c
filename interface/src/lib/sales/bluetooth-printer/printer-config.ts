// The Bluetooth printer's settings on this device (paper width, packet size and pace, ending).
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import type { ModoCorte, ReceiptLayout, TipoSeparador } from '$lib/sales/receipts';

export interface PrinterConfig extends ReceiptLayout {
	ancho_caracteres: number;
	chunk_size: number;
	chunk_delay_ms: number;
	modo_corte: ModoCorte;
	lineas_avance: number;
	forzar_write_con_respuesta: boolean;
	tipo_separador: TipoSeparador;
}

export const PRINTER_CONFIG_CHANGED = 'food:printer-config-changed';

export const DEFAULT_PRINTER_CONFIG: Readonly<PrinterConfig> = {
	ancho_caracteres: 30,
	chunk_size: 20,
	chunk_delay_ms: 35,
	modo_corte: 'feed',
	lineas_avance: 3,
	forzar_write_con_respuesta: false,
	tipo_separador: 'solid'
};

const MODOS_CORTE: readonly ModoCorte[] = ['cut', 'feed', 'none'];
const SEPARADORES: readonly TipoSeparador[] = ['solid', 'dashed', 'dotted', 'asterisk', 'none'];

export interface PrinterPreset {
	nombre: string;
	config: PrinterConfig;
}

function preset(
	nombre: string,
	[ancho_caracteres, chunk_size, chunk_delay_ms]: [number, number, number],
	modo_corte: ModoCorte,
	lineas_avance: number,
	tipo_separador: TipoSeparador
): PrinterPreset {
	return {
		nombre,
		config: {
			ancho_caracteres,
			chunk_size,
			chunk_delay_ms,
			modo_corte,
			lineas_avance,
			forzar_write_con_respuesta: false,
			tipo_separador
		}
	};
}

export const PRINTER_PRESETS: readonly PrinterPreset[] = [
	preset('FRM-5809 (Piloto)', [30, 20, 35], 'cut', 0, 'solid'),
	preset('MP58-04', [30, 20, 35], 'feed', 4, 'solid'),
	preset('MHT-P58D / FRM-58D', [30, 20, 35], 'feed', 1, 'dashed'),
	preset('Estándar 58mm (Manual)', [30, 20, 35], 'feed', 1, 'dashed'),
	preset('Estándar 80mm (Autocorte)', [48, 128, 100], 'cut', 0, 'solid')
];

const isWholeIn = (value: unknown, min: number, max: number): value is number =>
	typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max;

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** Why each field's value is refused; a value passing these checks is stored. */
const FIELD_RULES: { [K in keyof PrinterConfig]: [(value: unknown) => boolean, string] } = {
	ancho_caracteres: [
		(v) => isWholeIn(v, 20, 60),
		'El ancho de ticket debe ser un número entero entre 20 y 60 caracteres.'
	],
	chunk_size: [
		(v) => isWholeIn(v, 1, Number.MAX_SAFE_INTEGER),
		'El tamaño de paquete debe ser un número entero mayor que 0.'
	],
	chunk_delay_ms: [
		(v) => isWholeIn(v, 0, 10_000),
		'El intervalo de transmisión debe ser un número entero entre 0 y 10000 ms.'
	],
	modo_corte: [
		(v) => MODOS_CORTE.includes(v as ModoCorte),
		'El método de finalización no es válido.'
	],
	lineas_avance: [
		(v) => isWholeIn(v, 0, 10),
		'Las líneas de avance deben ser un número entero entre 0 y 10.'
	],
	forzar_write_con_respuesta: [
		(v) => typeof v === 'boolean',
		'La escritura con confirmación debe estar activada o desactivada.'
	],
	tipo_separador: [
		(v) => SEPARADORES.includes(v as TipoSeparador),
		'El estilo de separadores no es válido.'
	]
};

const FIELDS = Object.keys(DEFAULT_PRINTER_CONFIG) as (keyof PrinterConfig)[];

/**
 * Narrow paper gets small packets: a stored 64-byte packet on 58 mm paper loses data on the
 * printers sold for it. Wider paper takes at most 64 bytes.
 */
function withinLimits(config: PrinterConfig): PrinterConfig {
	if (config.ancho_caracteres <= 32 && config.chunk_size > 20)
		return { ...config, chunk_size: 20, chunk_delay_ms: clamp(config.chunk_delay_ms, 20, 50) };
	if (config.chunk_size > 64) return { ...config, chunk_size: 64 };
	return config;
}

function defaultsFor(organizationName: string | undefined): PrinterConfig {
	// The arepa shops' printers have a cutter and waste paper on blank lines.
	return organizationName?.toLowerCase().includes('arepas')
		? { ...DEFAULT_PRINTER_CONFIG, modo_corte: 'cut', lineas_avance: 0 }
		: { ...DEFAULT_PRINTER_CONFIG };
}

function storedConfig(): Record<string, unknown> | null {
	const text = readItem(STORAGE_KEYS.btPrinterConfig);
	if (text === null) return null;
	const parsed = ignoringStorageFailure<unknown>(() => JSON.parse(text), null);
	return parsed && typeof parsed === 'object' && !Array.isArray(parsed)
		? (parsed as Record<string, unknown>)
		: null;
}

/** The stored fields that are valid, over `base`; an unreadable field counts as absent. */
function merged(
	base: Readonly<PrinterConfig>,
	stored: Partial<Record<keyof PrinterConfig, unknown>>
): PrinterConfig {
	const config = { ...base } as Record<keyof PrinterConfig, unknown>;
	for (const field of FIELDS)
		if (FIELD_RULES[field][0](stored[field])) config[field] = stored[field];
	return config as PrinterConfig;
}

/** This device's configuration; a correction for narrow paper is stored back. */
export function readPrinterConfig(organizationName?: string): PrinterConfig {
	const stored = storedConfig();
	if (!stored) return defaultsFor(organizationName);
	const config = merged(DEFAULT_PRINTER_CONFIG, stored);
	const limited = withinLimits(config);
	if (limited !== config) writeItem(STORAGE_KEYS.btPrinterConfig, JSON.stringify(limited));
	return limited;
}

/**
 * Stores `change` over the current configuration, within the packet limits so that what is
 * stored is what is read back, and announces it. Refuses an invalid field and stores nothing.
 */
export function savePrinterConfig(
	change: Partial<PrinterConfig>,
	organizationName?: string
): PrinterConfig {
	for (const field of FIELDS) {
		const [valid, refusal] = FIELD_RULES[field];
		if (change[field] !== undefined && !valid(change[field])) throw new Error(refusal);
	}
	const config = withinLimits(merged(readPrinterConfig(organizationName), change));
	writeItem(STORAGE_KEYS.btPrinterConfig, JSON.stringify(config));
	window.dispatchEvent(new CustomEvent(PRINTER_CONFIG_CHANGED, { detail: config }));
	return config;
}
