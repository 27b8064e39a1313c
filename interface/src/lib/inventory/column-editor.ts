// Rules of the column configuration screen.
import type { ColumnConfig, CustomColumnType } from '$lib/core/api';
import { customColumnError } from './custom-column-name';

/** A custom column being edited; a saved one keeps its name (its values are stored under it). */
export interface CustomRow {
	key: number;
	name: string;
	type: CustomColumnType;
	saved: boolean;
	error: string | null;
}

/** `list` with the item at `from` moved to `to`; out-of-range positions change nothing. */
export function moveItem<T>(list: readonly T[], from: number, to: number): T[] {
	if (from === to || from < 0 || to < 0 || from >= list.length || to >= list.length)
		return [...list];
	const next = [...list];
	const [item] = next.splice(from, 1);
	next.splice(to, 0, item!);
	return next;
}

/** Each row's error against the names of all the other rows. */
export function rowErrors(rows: readonly Pick<CustomRow, 'name'>[]): (string | null)[] {
	return rows.map((row, i) =>
		customColumnError(
			row.name,
			rows.filter((_, j) => j !== i).map((other) => other.name)
		)
	);
}

/** What is saved: rows without a name are dropped. */
export function configBody(
	order: readonly string[],
	hidden: readonly string[],
	rows: readonly Pick<CustomRow, 'name' | 'type'>[]
): ColumnConfig {
	return {
		column_order: [...order],
		hidden_columns: [...hidden],
		custom_columns: rows
			.filter((row) => row.name !== '')
			.map((row) => ({ name: row.name, type: row.type }))
	};
}
