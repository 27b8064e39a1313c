// The calls the cash-session flow makes, in one place so tests can hand in fakes.
import {
	cajasApi,
	type CierreCaja,
	type Envelope,
	type MontoCaja,
	type MovimientoCajaRequest
} from '$lib/core/api';
import {
	cashOpeningQueued,
	enqueueCashOpening,
	type OpeningBody,
	type SaleOwner
} from '$lib/offline';
import { SERVICES } from '../checkout/checkout-services';
import type { MovementKind } from './movements';

export interface CashCalls {
	getSessionActiva: (warehouseId: string) => Promise<Envelope>;
	abrirCaja: (warehouseId: string, monto: MontoCaja) => Promise<Envelope>;
	registrar: (kind: MovementKind, body: MovimientoCajaRequest) => Promise<Envelope>;
	getResumenCierre: (sessionId: string) => Promise<Envelope>;
	cerrarCaja: (body: CierreCaja) => Promise<Envelope>;
	/** Rejects when the opening could not be stored on this device. */
	enqueueOpening: (body: OpeningBody, owner: SaleOwner) => Promise<void>;
	openingQueued: (id: string) => Promise<boolean>;
	online: () => boolean;
	now: () => number;
	go: (path: string) => Promise<void>;
}

export const CASH_CALLS: CashCalls = {
	getSessionActiva: (warehouseId) => cajasApi.getSessionActiva(warehouseId),
	abrirCaja: (warehouseId, monto) => cajasApi.abrirCaja(warehouseId, monto),
	registrar: (kind, body) =>
		kind === 'ingreso' ? cajasApi.registrarIngreso(body) : cajasApi.registrarEgreso(body),
	getResumenCierre: (sessionId) => cajasApi.getResumenCierre(sessionId),
	cerrarCaja: (body) => cajasApi.cerrarCaja(body),
	enqueueOpening: enqueueCashOpening,
	openingQueued: cashOpeningQueued,
	online: SERVICES.online,
	now: () => Date.now(),
	go: SERVICES.go
};
