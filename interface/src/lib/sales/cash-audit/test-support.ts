// Shifts as the service sends them, for the audit's tests.
import type { SesionCaja, VentasCalculadas } from '$lib/core/api';

export const NO_SALES: VentasCalculadas = {
	efectivo_usd: 0,
	efectivo_bs: 0,
	pago_movil_bs: 0,
	transferencia_usd: 0,
	transferencia_bs: 0,
	debito_usd: 0,
	debito_bs: 0,
	credito_usd: 0,
	credito_bs: 0,
	cashea_usd: 0,
	cashea_bs: 0,
	biopago_usd: 0,
	biopago_bs: 0,
	zelle_usd: 0,
	binance_usd: 0,
	otros_usd: 0,
	otros_bs: 0
};

/** An open shift of warehouse "w1" opened 2026-03-05 14:30 UTC, changed by `over`. */
export function sesion(over: Partial<SesionCaja> = {}): SesionCaja {
	const id = over._id ?? 'a1';
	return {
		_id: id,
		id,
		warehouse_id: 'w1',
		estado: 'abierta',
		fecha_apertura: '2026-03-05T14:30:00Z',
		fecha_cierre: null,
		monto_inicial: { usd: 20, bs: 730 },
		ingresos: [],
		egresos: [],
		monto_esperado_cierre: null,
		monto_real_declarado: null,
		diferencia: null,
		notas_cierre: '',
		ventas_calculadas: null,
		is_offline: false,
		offline_id: null,
		...over
	};
}

/** `sesion` closed on 2026-03-05 23:10 UTC, counted as `declarado` against `esperado`. */
export function closed(
	esperado: { usd: number; bs: number },
	declarado: { usd: number; bs: number },
	over: Partial<SesionCaja> = {}
): SesionCaja {
	return sesion({
		estado: 'cerrada',
		fecha_cierre: '2026-03-05T23:10:00Z',
		monto_esperado_cierre: esperado,
		monto_real_declarado: declarado,
		diferencia: {
			usd: Math.round((declarado.usd - esperado.usd) * 100) / 100,
			bs: Math.round((declarado.bs - esperado.bs) * 100) / 100
		},
		ventas_calculadas: NO_SALES,
		...over
	});
}
