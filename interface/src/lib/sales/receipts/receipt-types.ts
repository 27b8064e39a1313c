// What each printed layout needs: wire names in snake case, amounts in dollars.

export type ModoCorte = 'cut' | 'feed' | 'none';
export type TipoSeparador = 'solid' | 'dashed' | 'dotted' | 'asterisk' | 'none';

/** What a layout needs of the printer configuration. */
export interface ReceiptLayout {
	ancho_caracteres: number;
	modo_corte: ModoCorte;
	lineas_avance: number;
	tipo_separador: TipoSeparador;
}

/** A payment as receipts print it: the method's stored value and the amount handed over. */
export interface ReceiptPayment {
	metodo: string;
	monto_usd: number;
	referencia?: string;
}

export interface SaleReceiptItem {
	nombre: string;
	cantidad: number;
	precio_usd: number;
}

export interface SaleReceiptData {
	numero_venta: number | null;
	/** ISO date-time of the sale. */
	fecha_venta: string;
	cajero?: string;
	cliente_nombre?: string;
	/** Installment sales are credit sales too: part of the total is still owed. */
	tipo_cobro: 'credito' | 'de_contado';
	items: SaleReceiptItem[];
	subtotal_usd: number;
	base_imponible_usd: number;
	exento_usd: number;
	iva_usd: number;
	descuento_usd: number;
	total_usd: number;
	/** The bolívars charged (adjusted lines included); null when the sale has no rate. */
	total_bs: number | null;
	tasa_bs: number;
	pagos: ReceiptPayment[];
	/** What is still owed on a credit sale. */
	monto_pendiente_usd?: number;
	negocio_nombre: string;
	ticket_pie: string;
}

/** A chosen option of a dish; sub-selections carry no further level. */
export interface ModifierSelection {
	modificador?: string;
	opcion: string;
	precio_extra?: number;
	sub_selecciones?: ModifierSelection[];
}

export interface KitchenTicketItem {
	nombre: string;
	cantidad: number;
	nota?: string;
	notas?: string;
	estacion_id?: string | null;
	modificadores_seleccionados?: ModifierSelection[];
}

/** How a restaurant order is served. */
export type TipoServicio = 'mesa' | 'pickup' | 'delivery' | 'llevar';

export interface KitchenTicketData {
	items: KitchenTicketItem[];
	/** ISO date-time; the print time when absent. */
	hora?: string;
	negocio_nombre?: string;
	encabezado_extra?: string;
	es_adicion?: boolean;
	tipo?: TipoServicio;
	mesa_nombre?: string;
	cliente_nombre?: string;
	numero_dia?: number | null;
	numero_comanda?: number | null;
	items_anulados?: KitchenTicketItem[];
}

/** 'todas', 'sin_estacion' or a station id. */
export interface StationFilter {
	estacion_filtro: string;
	estacion_nombre_filtro?: string;
}

export interface RestaurantReceiptItem {
	nombre: string;
	cantidad: number;
	precio_usd: number;
}

export interface RestaurantReceiptData {
	hora?: string;
	negocio_nombre?: string;
	encabezado_extra?: string;
	tipo_cobro?: string;
	es_cuenta_pendiente?: boolean;
	tipo?: TipoServicio;
	mesa_nombre?: string;
	cliente_nombre?: string;
	numero_dia?: number | null;
	numero_comanda?: number | null;
	cliente_credito?: { nombre?: string; cedula?: string; telefono?: string } | null;
	items: RestaurantReceiptItem[];
	subtotal_usd: number;
	descuento_usd?: number;
	delivery_usd?: number;
	propina_usd?: number;
	total_usd: number;
	tasa_bs?: number;
	pagos?: ReceiptPayment[];
	ticket_pie?: string;
}

export interface ShiftMethodAmount {
	label: string;
	usd: number;
	bs: number;
}

export interface ShiftClosingData {
	negocio_nombre?: string;
	encabezado_extra?: string;
	en_curso: boolean;
	fecha_apertura: string;
	fecha_cierre?: string | null;
	cantidad_cobradas: number;
	cantidad_canceladas: number;
	total_usd: number;
	tasa_bs?: number;
	metodos_pago: ShiftMethodAmount[];
	monto_inicial_usd: number;
	monto_inicial_bs: number;
	total_ingresos_usd: number;
	total_ingresos_bs: number;
	total_egresos_usd: number;
	total_egresos_bs: number;
	monto_esperado_usd: number;
	monto_esperado_bs: number;
	/** The declared cash; absent until the shift is counted. */
	monto_real_usd?: number | null;
	monto_real_bs?: number | null;
	diferencia_usd?: number | null;
	diferencia_bs?: number | null;
	ticket_pie?: string;
}
