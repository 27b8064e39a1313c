// Wire records of cash sessions ("turnos" of the petty cash), as the /cajas endpoints carry them.
// Money is in dollars and bolívares with two decimals; date-times carry their zone.

export interface MontoCaja {
	usd: number;
	bs: number;
}

/** Cash that came in ("ingreso") or went out ("egreso") during a session. */
export interface MovimientoCaja {
	_id: string;
	concepto: string;
	monto_usd: number;
	monto_bs: number;
	fecha: string;
}

/** A session's sales by payment method; only the two cash amounts enter the expected cash. */
export interface VentasCalculadas {
	efectivo_usd: number;
	efectivo_bs: number;
	pago_movil_bs: number;
	transferencia_usd: number;
	transferencia_bs: number;
	debito_usd: number;
	debito_bs: number;
	credito_usd: number;
	credito_bs: number;
	cashea_usd: number;
	cashea_bs: number;
	biopago_usd: number;
	biopago_bs: number;
	zelle_usd: number;
	binance_usd: number;
	otros_usd: number;
	otros_bs: number;
}

export interface SesionCaja {
	/** `id` carries the same value, for the readers that use that name. */
	_id: string;
	id: string;
	/** Null for an organization-wide session (the restaurant's). */
	warehouse_id: string | null;
	estado: 'abierta' | 'cerrada';
	fecha_apertura: string;
	fecha_cierre: string | null;
	monto_inicial: MontoCaja;
	ingresos: MovimientoCaja[];
	egresos: MovimientoCaja[];
	/** Null while the session is open. */
	monto_esperado_cierre: MontoCaja | null;
	monto_real_declarado: MontoCaja | null;
	diferencia: MontoCaja | null;
	notas_cierre: string;
	/** Stored at closing; null while open (the closing summary computes it live). */
	ventas_calculadas: VentasCalculadas | null;
	/** Opened on a device without connection and recorded when it came back. */
	is_offline: boolean;
	/** The id the device gave it while offline ("offline_session_{ms}"), else null. */
	offline_id: string | null;
}

/** The answer of GET /cajas/resumen-cierre/{id}: the figures the closing wizard shows. */
export interface ResumenCierre {
	monto_inicial: MontoCaja;
	monto_esperado_cierre: MontoCaja;
	monto_real_declarado: MontoCaja | null;
	diferencia: MontoCaja | null;
	total_ingresos: MontoCaja;
	total_egresos: MontoCaja;
	ingresos: MovimientoCaja[];
	egresos: MovimientoCaja[];
	ventas_calculadas: VentasCalculadas;
}

/** POST /cajas/apertura. A shift opened offline is replayed with its own id and moment. */
export interface AperturaCaja {
	warehouse_id: string | null;
	monto_inicial: MontoCaja;
	offline_id?: string;
	/** The moment it was opened on the device (only with `offline_id`). */
	fecha_apertura?: string;
}

/** POST /cajas/ingreso and /cajas/egreso. */
export interface MovimientoCajaRequest {
	session_id: string;
	monto_usd: number;
	monto_bs: number;
	concepto: string;
}

/** POST /cajas/cierre. */
export interface CierreCaja {
	session_id: string;
	monto_real_declarado: MontoCaja;
	notas_cierre: string;
}

/** GET /cajas/historial filters; dates are YYYY-MM-DD, read as Caracas days. */
export interface FiltrosHistorialCaja {
	warehouse_id?: string | null;
	desde?: string | null;
	hasta?: string | null;
}

/** A restaurant shift in GET /cajas/food-sesiones. */
export interface SesionFood extends SesionCaja {
	cantidad_cobradas: number;
	cantidad_canceladas: number;
	total_usd_food: number;
}
