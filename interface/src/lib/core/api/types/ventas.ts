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

/** How a sale was paid: at once, later in one payment (credit), or in installments. */
export type EstadoVenta = 'activa' | 'pendiente' | 'en_cuotas';

/** One cart line of a sale request; quantities in units of the chosen presentation. */
export interface VentaItemRequest {
	producto_id: string;
	nombre: string;
	cantidad: number;
	cantidad_presentaciones: number;
	/** Null for a variant line. */
	presentacion_id: string | null;
	variante_id: string | null;
	/** The final unit price in dollars. */
	precio_usd: number;
	precio_original: number;
	descuento_aplicado: number;
	precio_lista_base: number;
	/** The line's bolívar amount as adjusted by hand. */
	bs_ajustado?: number;
}

/** One part of a mixed payment. */
export interface PagoVenta {
	metodo: string;
	monto_usd: number;
	referencia?: string;
	vuelto_usd?: number;
}

export interface CuotaRequest {
	numero: number;
	monto_usd: number;
	/** YYYY-MM-DD. */
	fecha_acordada?: string;
}

export interface PlanPagoRequest {
	pago_inicial_usd: number;
	pago_inicial_metodo?: string;
	cuotas: CuotaRequest[];
}

/** The customer of a sale; the phone is its prefix and number joined ("04121234567"). */
export interface ClienteDeVenta {
	/** "{prefix}-{number}". */
	cedula?: string;
	nombre?: string;
	telefono?: string;
	email?: string;
}

/** The body of POST /ventas/; optional members are sent only when they apply. */
export type VentaRequest = {
	total: { usd: number; bs: number };
	items: VentaItemRequest[];
	/** A payment-method value, `mixto`, `en_cuotas`, or empty for a credit sale without one. */
	metodo_pago: string;
	estado_venta: EstadoVenta;
	sin_cliente: boolean;
	tasa_seleccionada: TasaPreferida;
	tasa_valor?: number;
	warehouse_id?: string;
	cliente?: ClienteDeVenta;
	referencia_cashea?: string;
	referencia_pago?: string;
	plan_pago?: PlanPagoRequest;
	total_bs_ajustado?: number;
	monto_recibido_usd?: number;
	monto_recibido_bs?: number;
	pagos?: PagoVenta[];
	custom_field_values?: Record<string, string>;
	sale_images?: string[];
	notas_venta?: string;
	/** Made on this device before the first try, so a replay of a stored sale answers 409. */
	offline_id: string;
	/** The cash shift the screen holds: its id, or the id of a shift opened offline. */
	caja_session_id?: string;
};

/** A sale line as the service answers it. */
export interface VentaItem {
	producto_id: string;
	nombre: string;
	nombre_snapshot?: string;
	cantidad: number;
	cantidad_presentaciones?: number;
	cantidad_base_total?: number;
	presentacion_id?: string | null;
	presentacion_nombre?: string | null;
	factor_presentacion?: number;
	variante_id?: string | null;
	variante_nombre?: string | null;
	precio_unitario: number;
	subtotal: number;
	precio_original?: number;
	precio_lista_base?: number;
	descuento_aplicado?: number;
	tipo_fiscal?: 'gravado' | 'exento';
	alicuota_iva?: number;
	bs_ajustado?: number;
}

export interface CuotaVenta {
	numero: number;
	monto_usd: number;
	fecha_acordada?: string | null;
	estado?: string;
	fecha_pagada?: string | null;
	metodo_pago?: string | null;
	notas?: string | null;
}

/** A sale as the service answers it (`data` of a create, a list item, GET /ventas/{id}). */
export interface Venta {
	_id: string;
	numero_venta: number | null;
	fecha: string;
	estado: EstadoVenta | 'cancelada';
	metodo_pago: string;
	pagos?: PagoVenta[];
	pagos_mixto?: { metodo: string; monto_usd: number }[];
	total: { usd: number; bs: number };
	total_bs_ajustado?: number;
	tasa_cambio?: { valor: number; tasa: string };
	items: VentaItem[];
	cliente?: ClienteDeVenta | null;
	sin_cliente?: boolean;
	usuario_creador?: { full_name?: string; email?: string };
	warehouse_id?: string | null;
	warehouse_info?: { nombre?: string } | null;
	referencia_pago?: string;
	referencia_cashea?: string;
	vuelto_usd?: number;
	pago_pendiente?: {
		monto_pendiente: { usd: number; bs: number };
		abonos: { monto_usd: number }[];
	} | null;
	plan_pago?: {
		estado?: string;
		pago_inicial?: { monto_usd: number; metodo_pago?: string | null };
		cuotas: CuotaVenta[];
		monto_pagado_usd?: number;
		monto_pendiente_usd?: number;
		monto_total_usd?: number;
	} | null;
	custom_field_values?: Record<string, string>;
	sale_images?: string[];
	notas_venta?: string;
	[member: string]: unknown;
}
