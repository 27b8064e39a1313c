// One shift as a row of the audit table (a card on a phone).
import type { Almacen, SesionCaja } from '$lib/core/api';
import { formatUsd } from '$lib/core/money';
import { auditDateTime } from './audit-dates';
import { hasDifference, pairText, signedPairText } from './audit-money';

export interface AuditRow {
	id: string;
	sede: string;
	apertura: string;
	cierre: string;
	inicialUsd: string;
	declarado: string;
	diferencia: string;
	/** Either currency is off by more than the tolerance. */
	descuadre: boolean;
	abierta: boolean;
	estado: 'Abierta' | 'Cerrada';
}

const NONE = '—';

/** The warehouse's name; an organization-wide or unknown one is the main site. */
export function sedeName(
	warehouseId: string | null,
	warehouses: readonly Pick<Almacen, '_id' | 'nombre'>[]
): string {
	return (warehouseId && warehouses.find((w) => w._id === warehouseId)?.nombre) || 'Sede Principal';
}

export function auditRow(
	sesion: SesionCaja,
	warehouses: readonly Pick<Almacen, '_id' | 'nombre'>[]
): AuditRow {
	const abierta = sesion.estado !== 'cerrada';
	const descuadre = !abierta && hasDifference(sesion.diferencia);
	return {
		id: sesion._id,
		sede: sedeName(sesion.warehouse_id, warehouses),
		apertura: auditDateTime(sesion.fecha_apertura) ?? NONE,
		cierre: abierta ? 'En curso' : (auditDateTime(sesion.fecha_cierre) ?? NONE),
		inicialUsd: formatUsd(sesion.monto_inicial?.usd ?? 0),
		declarado:
			!abierta && sesion.monto_real_declarado ? pairText(sesion.monto_real_declarado) : NONE,
		diferencia: descuadre && sesion.diferencia ? signedPairText(sesion.diferencia) : NONE,
		descuadre,
		abierta,
		estado: abierta ? 'Abierta' : 'Cerrada'
	};
}
