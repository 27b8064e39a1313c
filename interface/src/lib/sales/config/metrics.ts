// The metric cards a business may choose for the sales history and for the sales panel.

export interface MetricOption {
	id: string;
	label: string;
}

/** Cards shown at once in each view. */
export const MAX_METRICS = 4;

export const HISTORY_METRICS: readonly MetricOption[] = [
	{ id: 'cantidad_hoy', label: 'Ventas de hoy' },
	{ id: 'total_hoy', label: 'Ingresos de hoy' },
	{ id: 'total_mes', label: 'Total del mes' },
	{ id: 'cantidad_mes', label: 'Ventas del mes' },
	{ id: 'total_semana', label: 'Total esta semana' },
	{ id: 'cantidad_semana', label: 'Ventas esta semana' },
	{ id: 'total_general', label: 'Total histórico' },
	{ id: 'ticket_promedio_mes', label: 'Ticket promedio' },
	{ id: 'ventas_pendientes_total', label: 'Cobros pendientes' },
	{ id: 'metodo_pago_predominante', label: 'Método más usado' },
	{ id: 'cantidad_jornada', label: 'Ventas en jornada' },
	{ id: 'total_jornada', label: 'Recaudado en jornada' }
];

export const PANEL_METRICS: readonly MetricOption[] = [
	{ id: 'total_mes', label: 'Total del Mes' },
	{ id: 'cantidad_hoy', label: 'Ventas de Hoy' },
	{ id: 'total_hoy', label: 'Ingresos de Hoy' },
	{ id: 'total_ayer', label: 'Ingresos de Ayer' },
	{ id: 'total_semana', label: 'Total Esta Semana' },
	{ id: 'cantidad_semana', label: 'Ventas Esta Semana' },
	{ id: 'cantidad_mes', label: 'Ventas del Mes' },
	{ id: 'ticket_promedio_mes', label: 'Ticket Promedio' },
	{ id: 'clientes_unicos_mes', label: 'Clientes Únicos' },
	{ id: 'clientes_recurrentes', label: 'Clientes Recurrentes' },
	{ id: 'hora_pico', label: 'Hora Pico' },
	{ id: 'proyeccion_mes', label: 'Proyección del Mes' },
	{ id: 'total_general', label: 'Total Histórico' },
	{ id: 'ventas_pendientes_total', label: 'Cobros Pendientes' },
	{ id: 'metodo_pago_predominante', label: 'Método Más Usado' },
	{ id: 'crecimiento_mes', label: 'Crecimiento Mensual' },
	{ id: 'producto_estrella', label: 'Producto Estrella' },
	{ id: 'ganancia_neta_mes', label: 'Ganancia Neta' },
	{ id: 'roi_mes', label: 'ROI del Mes' },
	{ id: 'margen_promedio', label: 'Margen Promedio' }
];

export const DEFAULT_HISTORY_METRICS: readonly string[] = [
	'cantidad_hoy',
	'total_mes',
	'total_general',
	'ticket_promedio_mes'
];

export const DEFAULT_PANEL_METRICS: readonly string[] = [
	'total_mes',
	'ticket_promedio_mes',
	'clientes_unicos_mes',
	'proyeccion_mes'
];

/**
 * A stored metric choice read against `catalogue`: known ids only, each once, at most four;
 * nothing left gives `defaults`.
 */
export function metricChoice(
	stored: unknown,
	catalogue: readonly MetricOption[],
	defaults: readonly string[]
): string[] {
	const known = new Set(catalogue.map((m) => m.id));
	const kept = [...new Set(Array.isArray(stored) ? stored : [])]
		.filter((id): id is string => typeof id === 'string' && known.has(id))
		.slice(0, MAX_METRICS);
	return kept.length ? kept : [...defaults];
}
