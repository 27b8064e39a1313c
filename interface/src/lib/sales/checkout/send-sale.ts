// Sending a sale: registered, kept on this device when the connection is lost, or refused by the
// service (the sale then stays on screen for correction).
import { ApiError, errorMessage, type VentaRequest } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import type { SaleOwner } from '$lib/offline';

/**
 * No answer came (the client raises a plain error for a network failure or an abort), the
 * device says it is offline, or the service could not handle it (5xx).
 */
export function lostConnection(error: unknown, online: boolean): boolean {
	if (!online) return true;
	return error instanceof ApiError ? error.status >= 500 : true;
}

/** The service already holds a sale with this id: an earlier try reached it. */
const alreadyRegistered = (error: unknown): boolean =>
	error instanceof ApiError && error.status === 409;

export interface SendCalls {
	create: (body: VentaRequest) => Promise<unknown>;
	/** What follows the service's answer to a sale it registered now (printing). */
	registered: (answer: unknown) => void;
	/** Rejects when the sale could not be stored on this device. */
	enqueue: (body: VentaRequest, owner: SaleOwner) => Promise<void>;
	online: () => boolean;
}

/** Where the sale went: to the service, to this device's queue, or nowhere (it stays on screen). */
export type SendOutcome = 'registered' | 'queued' | 'kept';

export const NOT_KEPT = 'No se pudo guardar la venta en este equipo. Intenta de nuevo.';

async function keepForLater(
	body: VentaRequest,
	owner: SaleOwner | null,
	calls: SendCalls
): Promise<SendOutcome> {
	try {
		if (!owner) throw new Error(NOT_KEPT);
		await calls.enqueue(body, owner);
	} catch {
		toast.error(NOT_KEPT);
		return 'kept';
	}
	toast.warning(
		'Sin conexión — venta guardada localmente. Se sincronizará automáticamente al volver la red.'
	);
	return 'queued';
}

export async function sendSale(
	body: VentaRequest,
	owner: SaleOwner | null,
	calls: SendCalls
): Promise<SendOutcome> {
	let answer: unknown;
	try {
		answer = await calls.create(body);
	} catch (error) {
		if (lostConnection(error, calls.online())) return keepForLater(body, owner, calls);
		if (!alreadyRegistered(error)) {
			toast.error(errorMessage(error, 'Error al registrar venta'));
			return 'kept';
		}
		// An earlier try registered it, and printed it if it got that far.
		toast.success('Venta registrada exitosamente');
		return 'registered';
	}
	toast.success('Venta registrada exitosamente');
	calls.registered(answer);
	return 'registered';
}
