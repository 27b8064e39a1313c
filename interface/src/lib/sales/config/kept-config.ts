// This device's copy of the sales configuration (`ventasConfig`), for screens that open
// without the network.
import type { VentasConfig } from '$lib/core/api';
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';

/** The copy as stored: the members it holds and when it was written (ms). */
export type KeptSalesConfig = Partial<VentasConfig> & { timestamp?: number };

const KEPT_MEMBERS = [
	'warehouse_id',
	'business_mode',
	'tasa_preferida',
	'tasa_personalizada',
	'hora_formato',
	'ventas_fiadas',
	'ventas_en_cuotas',
	'control_caja_enabled',
	'allow_bs_rounding',
	'presentacion_bulto_default',
	'modo_lector',
	'mostrar_fotos_tabla',
	'iva_default_pct',
	'metricas_activas',
	'metricas_panel',
	'pdf_config',
	'custom_sale_fields',
	'sale_images_enabled',
	'notas_venta_enabled',
	'metodos_pago_habilitados',
	'club_config'
] as const satisfies readonly (keyof VentasConfig)[];

/**
 * The stored copy as it was written, or null when there is none or it cannot be read. Its
 * members are unchecked: pass it through `normalizeSalesConfig` before relying on one.
 */
export function readKeptSalesConfig(): KeptSalesConfig | null {
	const stored = readItem(STORAGE_KEYS.ventasConfig);
	if (!stored) return null;
	const parsed = ignoringStorageFailure<unknown>(() => JSON.parse(stored), null);
	return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : null;
}

/** Stores the main members of `config` with the time of writing. */
export function keepSalesConfig(config: VentasConfig, nowMs = Date.now()): void {
	const copy = Object.fromEntries(KEPT_MEMBERS.map((member) => [member, config[member]]));
	writeItem(STORAGE_KEYS.ventasConfig, JSON.stringify({ ...copy, timestamp: nowMs }));
}
