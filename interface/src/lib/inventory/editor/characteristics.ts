// "Características": free name and value pairs.
import type { CharacteristicRow } from './form-state';

/**
 * A new product saves the rows with both a name and a value (nothing when none); an edited one
 * every row with a name, an empty value kept.
 */
export function buildCaracteristicas(
	rows: readonly CharacteristicRow[],
	route: 'new' | 'edit'
): Record<string, string> | undefined {
	const pairs: Record<string, string> = {};
	for (const row of rows) {
		const nombre = row.nombre.trim();
		const valor = row.valor.trim();
		if (nombre && (valor || route === 'edit')) pairs[nombre] = valor;
	}
	return route === 'edit' || Object.keys(pairs).length ? pairs : undefined;
}

export const characteristicRowsOf = (pairs: Record<string, string> | null | undefined) =>
	Object.entries(pairs ?? {}).map(([nombre, valor]) => ({ nombre, valor: String(valor ?? '') }));
