// Opening a shift: the starting cash checked, and the shift made on this device when the
// service cannot be reached, with the opening that will record it there later.
import type { MontoCaja, SesionCaja } from '$lib/core/api';
import type { OpeningBody } from '$lib/offline';

const LOCAL_PREFIX = 'offline_session_';

export function openingError(monto: MontoCaja): string | null {
	return monto.usd < 0 || monto.bs < 0 ? 'El fondo inicial no puede ser negativo.' : null;
}

/** A shift opened on this device only; its id doubles as the id its opening is replayed with. */
export function localSession(warehouseId: string, monto: MontoCaja, nowMs: number): SesionCaja {
	const id = `${LOCAL_PREFIX}${nowMs}`;
	return {
		_id: id,
		id,
		warehouse_id: warehouseId,
		estado: 'abierta',
		fecha_apertura: new Date(nowMs).toISOString(),
		fecha_cierre: null,
		monto_inicial: monto,
		ingresos: [],
		egresos: [],
		monto_esperado_cierre: null,
		monto_real_declarado: null,
		diferencia: null,
		notas_cierre: '',
		ventas_calculadas: null,
		is_offline: true,
		offline_id: id
	};
}

/** Whether the service has not recorded this shift yet (it still has its local id). */
export const isLocalSession = (session: SesionCaja): boolean =>
	session._id.startsWith(LOCAL_PREFIX);

/** What the service is sent to record a local shift as it was opened. */
export function replayedOpening(session: SesionCaja): OpeningBody {
	return {
		warehouse_id: session.warehouse_id,
		monto_inicial: session.monto_inicial,
		offline_id: session._id,
		fecha_apertura: session.fecha_apertura
	};
}
