// What this device prints in a restaurant: kitchen tickets, additions, bills, and for which station.
import { ignoringStorageFailure, readItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import type { StationFilter } from '$lib/sales/receipts';

export interface PrintRole {
	imprime_cocina: boolean;
	imprime_adiciones: boolean;
	imprime_cobro: boolean;
	/** "todas", "sin_estacion" or a station id. */
	estacion_filtro: string;
	estacion_nombre_filtro?: string;
}

export const PRINT_ROLE_CHANGED = 'food:rol-impresion-changed';

/** The role before print roles existed: only the kitchen mode "pantalla" kept tickets off paper. */
function olderRole(): PrintRole {
	return {
		imprime_cocina: readItem(STORAGE_KEYS.cocinaMode) !== 'pantalla',
		imprime_adiciones: true,
		imprime_cobro: true,
		estacion_filtro: 'todas'
	};
}

const FLAGS = ['imprime_cocina', 'imprime_adiciones', 'imprime_cobro'] as const;

function isValidMember(field: string, value: unknown): boolean {
	if ((FLAGS as readonly string[]).includes(field)) return typeof value === 'boolean';
	if (field === 'estacion_filtro') return typeof value === 'string' && value.trim() !== '';
	if (field === 'estacion_nombre_filtro') return value === undefined || typeof value === 'string';
	return false;
}

/** The valid members of `source` over `base`; anything else is left out. */
function merged(base: PrintRole, source: Record<string, unknown>): PrintRole {
	const role: Record<string, unknown> = { ...base };
	for (const [field, value] of Object.entries(source))
		if (isValidMember(field, value)) role[field] = value;
	return role as unknown as PrintRole;
}

export function readPrintRole(): PrintRole {
	const text = readItem(STORAGE_KEYS.rolImpresion);
	const parsed =
		text === null ? null : ignoringStorageFailure<unknown>(() => JSON.parse(text), null);
	if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return olderRole();
	return merged(olderRole(), parsed as Record<string, unknown>);
}

/** Stores `change` over the current role and announces it; refuses an invalid member. */
export function savePrintRole(change: Partial<PrintRole>): PrintRole {
	for (const [field, value] of Object.entries(change))
		if (value !== undefined && !isValidMember(field, value))
			throw new Error('El rol de impresión no es válido.');
	const role = merged(readPrintRole(), change);
	writeItem(STORAGE_KEYS.rolImpresion, JSON.stringify(role));
	window.dispatchEvent(new CustomEvent(PRINT_ROLE_CHANGED, { detail: role }));
	return role;
}

/** The kitchen-ticket filter of a role; none when it prints every station. */
export function stationFilter(role: PrintRole): StationFilter | undefined {
	if (role.estacion_filtro === 'todas') return undefined;
	return {
		estacion_filtro: role.estacion_filtro,
		estacion_nombre_filtro: role.estacion_nombre_filtro
	};
}
