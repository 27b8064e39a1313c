// What "Detalle de Jornada" shows of one shift.
import type {
	Almacen,
	MovimientoCaja,
	ResumenCierre,
	SesionCaja,
	VentasCalculadas
} from '$lib/core/api';
import { formatBs, formatUsd } from '$lib/core/money';
import { auditDateTime } from './audit-dates';
import { hasDifference, pairText, signed } from './audit-money';
import { sedeName } from './audit-row';

export interface MovementLine {
	id: string;
	concepto: string;
	fecha: string;
	/** Each amount above 0, with "+" for an income and "-" for an expense. */
	montos: string[];
}

export interface AuditDetail {
	title: string;
	apertura: string;
	cierre: string;
	fondoInicial: string;
	esperado: string;
	declarado: string;
	/** Closed with a difference: each currency, "+" when positive. */
	diferencia: { usd: string; bs: string } | null;
	/** The cashier's note: a justification with a difference, else an observation. */
	nota: { label: 'Justificación del cajero:' | 'Observaciones de cierre:'; text: string } | null;
	ventas: VentasCalculadas | null;
	egresos: MovementLine[];
	ingresos: MovementLine[];
}

const IN_PROGRESS = 'En curso';

/** An open shift with its live closing summary: expected cash and movements as they stand now. */
export const withSummary = (sesion: SesionCaja, resumen: ResumenCierre): SesionCaja => ({
	...sesion,
	monto_esperado_cierre: resumen.monto_esperado_cierre ?? sesion.monto_esperado_cierre,
	ingresos: resumen.ingresos ?? sesion.ingresos,
	egresos: resumen.egresos ?? sesion.egresos
});

function movementLines(movements: MovimientoCaja[] | null | undefined, sign: '+' | '-') {
	return (movements ?? []).map((m, i): MovementLine => ({
		id: m._id || String(i),
		concepto: m.concepto,
		fecha: auditDateTime(m.fecha) ?? '',
		montos: [[m.monto_usd, formatUsd] as const, [m.monto_bs, formatBs] as const]
			.filter(([amount]) => amount > 0)
			.map(([amount, format]) => `${sign}${format(amount)}`)
	}));
}

export function auditDetail(
	sesion: SesionCaja,
	warehouses: readonly Pick<Almacen, '_id' | 'nombre'>[]
): AuditDetail {
	const cerrada = sesion.estado === 'cerrada';
	const diferencia = cerrada && hasDifference(sesion.diferencia) ? sesion.diferencia : null;
	const note = sesion.notas_cierre?.trim() ?? '';
	const label = diferencia ? 'Justificación del cajero:' : 'Observaciones de cierre:';
	return {
		title: `Detalle de Jornada — ${sedeName(sesion.warehouse_id, warehouses)}`,
		apertura: auditDateTime(sesion.fecha_apertura) ?? '—',
		cierre: cerrada ? (auditDateTime(sesion.fecha_cierre) ?? '—') : 'Turno Activo',
		fondoInicial: pairText(sesion.monto_inicial ?? { usd: 0, bs: 0 }),
		esperado: sesion.monto_esperado_cierre ? pairText(sesion.monto_esperado_cierre) : IN_PROGRESS,
		declarado:
			cerrada && sesion.monto_real_declarado ? pairText(sesion.monto_real_declarado) : IN_PROGRESS,
		diferencia: diferencia && {
			usd: signed(diferencia.usd, formatUsd),
			bs: signed(diferencia.bs, formatBs)
		},
		nota: cerrada && note ? { label, text: `“${note}”` } : null,
		ventas: cerrada ? (sesion.ventas_calculadas ?? null) : null,
		egresos: movementLines(sesion.egresos, '-'),
		ingresos: movementLines(sesion.ingresos, '+')
	};
}
