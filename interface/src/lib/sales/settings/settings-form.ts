// The settings screen's form: filled from the sales configuration, turned back into the record
// that a save sends.
import type {
	BusinessMode,
	CustomSaleField,
	HoraFormato,
	Payload,
	PdfConfig,
	TasaPreferida
} from '$lib/core/api';
import { DEFAULT_CUSTOM_RATE_NAME, formatWithLocale, parseTypedAmount } from '$lib/core/money';
import { customRate, ivaPct, normalizeSalesConfig } from '../config';

export interface SettingsForm {
	/** Empty for none. */
	warehouse_id: string;
	/** Empty until the business chooses. */
	business_mode: BusinessMode | '';
	tasa_preferida: TasaPreferida;
	/** The own rate's name and value as typed. */
	tasaNombre: string;
	tasaValor: string;
	hora_formato: HoraFormato;
	ventas_fiadas: boolean;
	ventas_en_cuotas: boolean;
	control_caja_enabled: boolean;
	allow_bs_rounding: boolean;
	presentacion_bulto_default: boolean;
	modo_lector: boolean;
	mostrar_fotos_tabla: boolean;
	/** The general VAT rate as typed. */
	ivaText: string;
	metricas_activas: string[];
	metricas_panel: string[];
	pdf_config: PdfConfig;
	custom_sale_fields: CustomSaleField[];
	sale_images_enabled: boolean;
	notas_venta_enabled: boolean;
	metodos_pago_habilitados: string[];
	/** This device only: the sale screen's camera buttons. */
	mostrarEscaner: boolean;
}

export const MODE_MISSING = 'Selecciona el modo operativo de tu negocio';
export const METRICS_MISSING = 'Selecciona al menos una métrica en cada vista';

const typedNumber = (value: number) => formatWithLocale(value, { maximumFractionDigits: 4 });

/**
 * The form for `raw` (`data` of GET /ventas/configuracion). Unlike the sale screen, which
 * assumes stock control, the form leaves a business mode the record lacks unchosen.
 */
export function settingsFormOf(raw: unknown, mostrarEscaner: boolean): SettingsForm {
	const config = normalizeSalesConfig(raw);
	const own = config.tasa_personalizada;
	const stored = (raw as { business_mode?: unknown } | null)?.business_mode;
	return {
		warehouse_id: config.warehouse_id,
		business_mode: stored === 'inventory' || stored === 'no_inventory' ? stored : '',
		tasa_preferida: config.tasa_preferida,
		tasaNombre: own?.nombre ?? DEFAULT_CUSTOM_RATE_NAME,
		tasaValor: own ? typedNumber(own.valor) : '',
		hora_formato: config.hora_formato,
		ventas_fiadas: config.ventas_fiadas,
		ventas_en_cuotas: config.ventas_en_cuotas,
		control_caja_enabled: config.control_caja_enabled,
		allow_bs_rounding: config.allow_bs_rounding,
		presentacion_bulto_default: config.presentacion_bulto_default,
		modo_lector: config.modo_lector,
		mostrar_fotos_tabla: config.mostrar_fotos_tabla,
		ivaText: typedNumber(config.iva_default_pct),
		metricas_activas: config.metricas_activas,
		metricas_panel: config.metricas_panel,
		pdf_config: config.pdf_config,
		custom_sale_fields: config.custom_sale_fields,
		sale_images_enabled: config.sale_images_enabled,
		notas_venta_enabled: config.notas_venta_enabled,
		metodos_pago_habilitados: config.metodos_pago_habilitados,
		mostrarEscaner
	};
}

/** Whether the own rate has a value that would be saved. */
export const hasCustomRate = (form: SettingsForm): boolean =>
	customRate(parseTypedAmount(form.tasaValor), form.tasaNombre) !== null;

/**
 * The record a save sends, or why the form cannot be saved. Restaurants choose no business
 * mode: an unchosen one is left out, so the stored one stays.
 */
export function saveBody(
	form: SettingsForm,
	restaurant: boolean
): { ok: true; body: Payload } | { ok: false; error: string } {
	if (!restaurant && !form.business_mode) return { ok: false, error: MODE_MISSING };
	if (!form.metricas_activas.length || !form.metricas_panel.length)
		return { ok: false, error: METRICS_MISSING };
	const body: Payload = {
		warehouse_id: form.warehouse_id,
		tasa_preferida: form.tasa_preferida,
		tasa_personalizada: customRate(parseTypedAmount(form.tasaValor), form.tasaNombre),
		hora_formato: form.hora_formato,
		ventas_fiadas: form.ventas_fiadas,
		ventas_en_cuotas: form.ventas_en_cuotas,
		control_caja_enabled: form.control_caja_enabled,
		allow_bs_rounding: form.allow_bs_rounding,
		presentacion_bulto_default: form.presentacion_bulto_default,
		modo_lector: form.modo_lector,
		mostrar_fotos_tabla: form.mostrar_fotos_tabla,
		iva_default_pct: ivaPct(parseTypedAmount(form.ivaText)),
		metricas_activas: form.metricas_activas,
		metricas_panel: form.metricas_panel,
		pdf_config: form.pdf_config,
		custom_sale_fields: form.custom_sale_fields,
		sale_images_enabled: form.sale_images_enabled,
		notas_venta_enabled: form.notas_venta_enabled,
		metodos_pago_habilitados: form.metodos_pago_habilitados
	};
	if (form.business_mode) body.business_mode = form.business_mode;
	return { ok: true, body };
}
