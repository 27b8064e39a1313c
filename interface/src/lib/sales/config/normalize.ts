// The sales configuration as every screen reads it: whatever the service or this device's copy
// holds, with each member checked and the defaults filled in.
import type {
	CustomSaleField,
	PdfConfig,
	TasaPersonalizadaConfig,
	TasaPreferida,
	TipoCampoVenta,
	VentasConfig
} from '$lib/core/api';
import { DEFAULT_CUSTOM_RATE_NAME } from '$lib/core/money';
import { readItem, STORAGE_KEYS } from '$lib/core/storage';
import { enabledPaymentMethods } from '../payment-methods';
import {
	DEFAULT_HISTORY_METRICS,
	DEFAULT_PANEL_METRICS,
	HISTORY_METRICS,
	metricChoice,
	PANEL_METRICS
} from './metrics';

export const MAX_CUSTOM_FIELDS = 10;
export const CUSTOM_FIELD_NAME_MAX = 60;
export const CUSTOM_RATE_NAME_MAX = 50;
export const DEFAULT_IVA_PCT = 16;

const RATE_KINDS: readonly TasaPreferida[] = [
	'oficial',
	'paralelo',
	'promedio',
	'euro',
	'personalizada'
];
const FIELD_TYPES: readonly TipoCampoVenta[] = ['texto', 'numero', 'fecha', 'selector'];

type Members = Record<string, unknown>;

const isRecord = (value: unknown): value is Members =>
	value !== null && typeof value === 'object' && !Array.isArray(value);
const membersOf = (value: unknown): Members => (isRecord(value) ? value : {});
const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/** The general VAT rate: a number clamped to 0–100, anything else 16. */
export function ivaPct(value: unknown): number {
	const pct = finite(value);
	return pct === null ? DEFAULT_IVA_PCT : Math.min(100, Math.max(0, pct));
}

/** The own rate, or null while its value is not a number above 0. */
export function customRate(valor: unknown, nombre: unknown): TasaPersonalizadaConfig | null {
	const value = finite(valor);
	if (value === null || value <= 0) return null;
	const name = text(nombre).trim().slice(0, CUSTOM_RATE_NAME_MAX);
	return { valor: value, nombre: name || DEFAULT_CUSTOM_RATE_NAME };
}

function customFieldOf(raw: unknown): CustomSaleField | null {
	const m = membersOf(raw);
	const id = text(m.id);
	const nombre = text(m.nombre).trim();
	if (!id || !nombre) return null;
	const tipo = FIELD_TYPES.find((t) => t === m.tipo) ?? 'texto';
	const field: CustomSaleField = {
		id,
		nombre,
		tipo,
		requerido: m.requerido === true,
		recordar_cliente: m.recordar_cliente === true
	};
	if (tipo === 'selector') field.opciones = optionsOf(m.opciones);
	return field;
}

function optionsOf(raw: unknown): string[] {
	return (Array.isArray(raw) ? raw : []).map((o) => text(o).trim()).filter((o) => o.length > 0);
}

/** Well-formed fields, the first of each id, at most ten. */
function customFieldsOf(raw: unknown): CustomSaleField[] {
	const fields = (Array.isArray(raw) ? raw : [])
		.map(customFieldOf)
		.filter((f): f is CustomSaleField => f !== null);
	return fields
		.filter((f, i) => fields.findIndex((other) => other.id === f.id) === i)
		.slice(0, MAX_CUSTOM_FIELDS);
}

function pdfConfigOf(raw: unknown): PdfConfig {
	const m = membersOf(raw);
	const shown = (key: keyof PdfConfig) => m[key] !== false;
	return {
		show_membrete: shown('show_membrete'),
		show_item_num: shown('show_item_num'),
		show_subtotal: shown('show_subtotal'),
		show_iva_col: shown('show_iva_col'),
		show_tasa: shown('show_tasa'),
		show_total_bs: shown('show_total_bs'),
		show_base_iva_rows: shown('show_base_iva_rows')
	};
}

/** The photo column: the record's choice, else this device's flag. */
function photosShown(value: unknown): boolean {
	if (typeof value === 'boolean') return value;
	return readItem(STORAGE_KEYS.mostrarFotosTablaVentas) === 'true';
}

/**
 * Every member of the sales configuration from `raw` (`data` of GET /ventas/configuracion or
 * the kept copy); members it does not know stay as they are.
 */
export function normalizeSalesConfig(raw: unknown): VentasConfig {
	const { club_config, ...m } = membersOf(raw);
	const config: VentasConfig = {
		...m,
		warehouse_id: text(m.warehouse_id),
		business_mode: m.business_mode === 'no_inventory' ? 'no_inventory' : 'inventory',
		tasa_preferida: RATE_KINDS.find((k) => k === m.tasa_preferida) ?? 'oficial',
		tasa_personalizada: customRate(
			membersOf(m.tasa_personalizada).valor,
			membersOf(m.tasa_personalizada).nombre
		),
		hora_formato: m.hora_formato === '24h' ? '24h' : '12h',
		ventas_fiadas: m.ventas_fiadas === true,
		ventas_en_cuotas: m.ventas_en_cuotas === true,
		control_caja_enabled: m.control_caja_enabled === true,
		allow_bs_rounding: m.allow_bs_rounding === true,
		presentacion_bulto_default: m.presentacion_bulto_default === true,
		modo_lector: m.modo_lector === true,
		mostrar_fotos_tabla: photosShown(m.mostrar_fotos_tabla),
		iva_default_pct: ivaPct(m.iva_default_pct),
		metricas_activas: metricChoice(m.metricas_activas, HISTORY_METRICS, DEFAULT_HISTORY_METRICS),
		metricas_panel: metricChoice(m.metricas_panel, PANEL_METRICS, DEFAULT_PANEL_METRICS),
		pdf_config: pdfConfigOf(m.pdf_config),
		custom_sale_fields: customFieldsOf(m.custom_sale_fields),
		sale_images_enabled: m.sale_images_enabled === true,
		notas_venta_enabled: m.notas_venta_enabled === true,
		metodos_pago_habilitados: enabledPaymentMethods(m.metodos_pago_habilitados).map((p) => p.value)
	};
	if (isRecord(club_config)) config.club_config = club_config;
	return config;
}
