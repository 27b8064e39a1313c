// Cash that comes in or goes out during a shift: the form's checks, its request and the list.
import type { MovimientoCaja, MovimientoCajaRequest, SesionCaja } from '$lib/core/api';
import { stampMs, stampTime } from './stamps';

export type MovementKind = 'ingreso' | 'egreso';

export const MOVEMENT_LABELS: Record<MovementKind, string> = {
	ingreso: 'Ingreso/Abono',
	egreso: 'Egreso'
};

/** What is wrong with the movement, in the words shown; null when it can be sent. */
export function movementError(
	kind: MovementKind,
	concepto: string,
	usd: number,
	bs: number
): string | null {
	if (!concepto.trim()) return `Debe ingresar un concepto para el ${kind}.`;
	if (usd < 0 || bs < 0) return `El monto del ${kind} no puede ser negativo.`;
	if (!(usd > 0) && !(bs > 0)) return `El monto del ${kind} debe ser mayor a cero.`;
	return null;
}

export const movementRequest = (
	sessionId: string,
	concepto: string,
	usd: number,
	bs: number
): MovimientoCajaRequest => ({
	session_id: sessionId,
	monto_usd: usd,
	monto_bs: bs,
	concepto: concepto.trim()
});

export interface MovementRow {
	key: string;
	kind: MovementKind;
	concepto: string;
	/** Hour and minute in Caracas; empty when the time cannot be read. */
	time: string;
	usd: number;
	bs: number;
}

/** The shift's incomes and expenses together, newest first. */
export function movementRows(session: SesionCaja): MovementRow[] {
	const rows = (kind: MovementKind, list: MovimientoCaja[]) =>
		list.map((m, i) => ({ m, kind, key: `${kind}-${i}`, ms: stampMs(m.fecha) }));
	return [...rows('ingreso', session.ingresos), ...rows('egreso', session.egresos)]
		.sort((a, b) => (b.ms || 0) - (a.ms || 0))
		.map(({ m, kind, key }) => ({
			key,
			kind,
			concepto: m.concepto,
			time: stampTime(m.fecha),
			usd: m.monto_usd,
			bs: m.monto_bs
		}));
}
