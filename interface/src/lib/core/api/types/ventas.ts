// Wire records of the sales settings, as GET and PUT /ventas/configuracion carry them.

export type BusinessMode = 'inventory' | 'no_inventory';

export type TasaPreferida = 'oficial' | 'paralelo' | 'promedio' | 'euro' | 'personalizada';

export type HoraFormato = '12h' | '24h';

export type TipoCampoVenta = 'texto' | 'numero' | 'fecha' | 'selector';

/** A field the business adds to every sale (filled in when charging). */
export interface CustomSaleField {
	/** The name in lower case with "_" for spaces, then "_" and the creation time in ms. */
	id: string;
	/** At most 60 characters. */
	nombre: string;
	tipo: TipoCampoVenta;
	/** The fixed choices of a `selector`. */
	opciones?: string[];
	/** Must be filled in before charging. */
	requerido: boolean;
	/** The value is remembered per customer and filled in when the customer is found. */
	recordar_cliente: boolean;
}

/** What the PDF receipt shows. */
export interface PdfConfig {
	show_membrete: boolean;
	show_item_num: boolean;
	show_subtotal: boolean;
	show_iva_col: boolean;
	show_tasa: boolean;
	show_total_bs: boolean;
	show_base_iva_rows: boolean;
}

/** The business's own exchange rate; absent (null) while it has no value above 0. */
export interface TasaPersonalizadaConfig {
	valor: number;
	/** At most 50 characters; "Mi Tasa" by default. */
	nombre: string;
}

/** The sales configuration record. A save sends every member below but `club_config`. */
export interface VentasConfig {
	/** Default sale warehouse; empty for none. */
	warehouse_id: string;
	/** Empty while the business has not chosen. */
	business_mode: BusinessMode | '';
	tasa_preferida: TasaPreferida;
	tasa_personalizada: TasaPersonalizadaConfig | null;
	hora_formato: HoraFormato;
	ventas_fiadas: boolean;
	ventas_en_cuotas: boolean;
	control_caja_enabled: boolean;
	allow_bs_rounding: boolean;
	presentacion_bulto_default: boolean;
	modo_lector: boolean;
	mostrar_fotos_tabla: boolean;
	/** General VAT rate in percent, 0–100. */
	iva_default_pct: number;
	/** Metric ids of the sales history's cards, 1 to 4. */
	metricas_activas: string[];
	/** Metric ids of the sales panel's cards, 1 to 4. */
	metricas_panel: string[];
	pdf_config: PdfConfig;
	/** At most 10. */
	custom_sale_fields: CustomSaleField[];
	sale_images_enabled: boolean;
	notas_venta_enabled: boolean;
	/** Payment-method values; at least one. */
	metodos_pago_habilitados: string[];
	/** The customer club's settings, saved through their own call. */
	club_config?: Record<string, unknown>;
	/** Members of other screens travel along untouched. */
	[member: string]: unknown;
}

/** A customer as the sale screen's lookups answer it (top-level `cliente` / `clientes`). */
export interface ClienteVenta {
	_id?: string;
	nombre?: string;
	cedula_prefijo?: string;
	/** Digits only. */
	cedula?: string;
	/** "{prefix}-{digits}". */
	cedula_full?: string;
	telefono_prefijo?: string;
	/** The number without its prefix. */
	telefono?: string;
	email?: string;
	descuentos?: DescuentoCliente[];
	custom_field_values?: Record<string, string>;
	cantidad_compras?: number;
}

export interface DescuentoCliente {
	producto_id: string;
	presentacion_id: string | null;
	tipo: 'porcentaje' | 'precio_fijo';
	valor: number;
}
