// The service's answers read defensively: a member missing or of the wrong kind counts as empty.
import type { Almacen, TransferCandidateProduct, Transferencia } from '$lib/core/api';

const membersOf = (data: unknown): Record<string, unknown> =>
	data && typeof data === 'object' && !Array.isArray(data) ? (data as Record<string, unknown>) : {};

const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** `data.warehouses` of the list and of the transfer candidates. */
export const warehousesOf = (data: unknown) => listOf<Almacen>(membersOf(data).warehouses);

export const candidateProductsOf = (data: unknown) =>
	listOf<TransferCandidateProduct>(membersOf(data).products);

export const transfersOf = (data: unknown) => listOf<Transferencia>(membersOf(data).transferencias);

/** A number member of `meta`, when the service sent one. */
export function metaNumber(meta: unknown, name: string): number | null {
	const value = membersOf(meta)[name];
	return typeof value === 'number' && Number.isFinite(value) ? value : null;
}
