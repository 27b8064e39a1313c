/**
 * The variant editor's working model, as plain data and pure steps. "simple": named variants,
 * each with its own price and stock. "multi": dimensions ("Talla", "Color") whose options
 * generate one variant per combination. A step that would lose units is refused and changes
 * nothing.
 */
import { fail, ok, type Built } from './built';
import { holdsStock, newVariantRow, type VariantFields, type VariantRow } from './variant-rows';

export type VariantMode = 'simple' | 'multi';

export interface VariantDimension {
	nombre: string;
	opciones: string[];
}

export interface VariantEditorState {
	mode: VariantMode;
	/** Simple mode's list, removed (inactive) variants included. */
	simple: VariantRow[];
	dimensions: VariantDimension[];
	/** Multi mode: the variant of each combination under its key. */
	entries: ReadonlyMap<string, VariantRow>;
	/** The variants the editor started from; a combination takes one back by its attributes. */
	stored: VariantRow[];
	/** First-dimension values whose group is folded. */
	collapsed: string[];
}

export interface Combination {
	/** The option values of every dimension in order, joined by "|" (missing: empty). */
	key: string;
	/** One value per dimension, empty where the dimension has no option. */
	values: string[];
	row: VariantRow;
}

/** What the editor reports after every change. */
export interface VariantReport {
	variantes: VariantRow[];
	dimensiones: string[];
}

const withoutAttribute = (atributos: Record<string, string>, name: string) =>
	Object.fromEntries(Object.entries(atributos).filter(([key]) => key !== name));
const same = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();
// Names and values are typed by people: read own members only ("__proto__" is just a name).
const valueOf = (atributos: Record<string, string>, name: string): string =>
	Object.hasOwn(atributos, name) ? (atributos[name] ?? '') : '';
const keyOf = (dimensions: readonly VariantDimension[], atributos: Record<string, string>) =>
	dimensions.map((d) => valueOf(atributos, d.nombre)).join('|');

function combinationValues(dimensions: readonly VariantDimension[]): string[][] {
	if (!dimensions.some((d) => d.opciones.length)) return [];
	return dimensions.reduce<string[][]>(
		(partial, d) =>
			d.opciones.length
				? partial.flatMap((values) => d.opciones.map((option) => [...values, option]))
				: partial.map((values) => [...values, '']),
		[[]]
	);
}

function describe(dimensions: readonly VariantDimension[], values: readonly string[]) {
	const atributos = Object.fromEntries(
		dimensions.flatMap((d, i) => (values[i] ? [[d.nombre, values[i]]] : []))
	);
	return { atributos, nombre: values.filter(Boolean).join(' / ') };
}

function matchesEveryDimension(
	row: VariantRow,
	dimensions: readonly VariantDimension[],
	values: readonly string[]
): boolean {
	return dimensions.every((d, i) => valueOf(row.atributos, d.nombre) === values[i]);
}

/** One entry per current combination: the kept one, a started variant, or a new one. */
function settle(state: VariantEditorState): VariantEditorState {
	const entries = new Map<string, VariantRow>();
	const used = new Set<string>();
	const combos = combinationValues(state.dimensions).map((values) => ({
		key: values.join('|'),
		values
	}));
	for (const { key } of combos) {
		const kept = state.entries.get(key);
		if (kept) used.add(kept.id);
	}
	const byActivity = [...state.stored].sort((a, b) => Number(b.activa) - Number(a.activa));
	for (const { key, values } of combos) {
		const { atributos, nombre } = describe(state.dimensions, values);
		const kept =
			state.entries.get(key) ??
			byActivity.find(
				(row) => !used.has(row.id) && matchesEveryDimension(row, state.dimensions, values)
			);
		const row = kept ?? newVariantRow();
		used.add(row.id);
		entries.set(key, { ...row, nombre, atributos, activa: true });
	}
	return { ...state, entries };
}

/** Entries re-filed under `dimensions`; when two meet under one key the first stays. */
function refile(
	rows: Iterable<VariantRow>,
	dimensions: readonly VariantDimension[],
	change: (row: VariantRow) => VariantRow = (row) => row
): Map<string, VariantRow> {
	const out = new Map<string, VariantRow>();
	for (const entry of rows) {
		const row = change(entry);
		const key = keyOf(dimensions, row.atributos);
		if (!out.has(key)) out.set(key, row);
	}
	return out;
}

/** Starts from the stored variants (or a draft's): "multi" when there are dimensions. */
export function startVariantEditor(
	variantes: readonly VariantRow[],
	dimensiones: readonly string[] | null | undefined
): VariantEditorState {
	const names = [...new Set((dimensiones ?? []).map((d) => d.trim()).filter(Boolean))];
	const stored = variantes.map((row) => ({ ...row, atributos: { ...row.atributos } }));
	if (!names.length) {
		return {
			mode: 'simple',
			simple: stored,
			dimensions: [],
			entries: new Map(),
			stored,
			collapsed: []
		};
	}
	const active = stored.filter((row) => row.activa);
	const dimensions = names.map((nombre) => ({
		nombre,
		opciones: [...new Set(active.map((row) => valueOf(row.atributos, nombre)).filter(Boolean))]
	}));
	const entries = refile(active, dimensions);
	return settle({ mode: 'multi', simple: [], dimensions, entries, stored, collapsed: [] });
}

// ── simple mode ──

export const activeVariants = (state: VariantEditorState): VariantRow[] =>
	state.simple.filter((row) => row.activa);

/** "Añadir variante": a new active variant with empty fields and stock 0. */
export const addVariant = (state: VariantEditorState): VariantEditorState => ({
	...state,
	simple: [...state.simple, newVariantRow()]
});

export const updateVariant = (
	state: VariantEditorState,
	id: string,
	fields: VariantFields
): VariantEditorState => ({
	...state,
	simple: state.simple.map((row) => (row.id === id ? { ...row, ...fields } : row))
});

/** "Eliminar variante": it stays in the list, inactive, so past sales still name it. */
export const removeVariant = (state: VariantEditorState, id: string): VariantEditorState => ({
	...state,
	simple: state.simple.map((row) => (row.id === id ? { ...row, activa: false } : row))
});

const KEEP_STOCK_HINT = 'Pasa su stock a 0 primero.';

/** "Cambiar a variantes multidimensionales": starts multi mode with no dimensions. */
export function switchToMulti(state: VariantEditorState): Built<VariantEditorState> {
	if (activeVariants(state).some(holdsStock)) {
		return fail(
			`No puedes cambiar a variantes multidimensionales: hay variantes con stock. ${KEEP_STOCK_HINT}`
		);
	}
	return ok({ ...state, mode: 'multi', dimensions: [], entries: new Map(), collapsed: [] });
}

/** "Volver a variantes simples": back to the simple list. */
export function switchToSimple(state: VariantEditorState): Built<VariantEditorState> {
	if (combinations(state).some((c) => holdsStock(c.row))) {
		return fail(
			`No puedes volver a variantes simples: hay combinaciones con stock. ${KEEP_STOCK_HINT}`
		);
	}
	return ok({ ...state, mode: 'simple' });
}

// ── multi mode ──

export function combinations(state: VariantEditorState): Combination[] {
	if (state.mode !== 'multi') return [];
	return combinationValues(state.dimensions).flatMap((values) => {
		const key = values.join('|');
		const row = state.entries.get(key);
		return row ? [{ key, values, row }] : [];
	});
}

/** A new dimension with no options; a blank or repeated name changes nothing. */
export function addDimension(state: VariantEditorState, name: string): VariantEditorState {
	const nombre = name.trim();
	if (!nombre || state.dimensions.some((d) => same(d.nombre, nombre))) return state;
	const dimensions = [...state.dimensions, { nombre, opciones: [] }];
	return settle({ ...state, dimensions, entries: refile(state.entries.values(), dimensions) });
}

/**
 * "Quitar {name}": the dimension leaves every combination, which are re-filed under their
 * shorter keys. Refused when that would merge combinations holding stock, or drop them all.
 */
export function removeDimension(
	state: VariantEditorState,
	name: string
): Built<VariantEditorState> {
	const dimensions = state.dimensions.filter((d) => d.nombre !== name);
	if (dimensions.length === state.dimensions.length) return ok(state);
	const current = combinations(state);
	const stocked = current.filter((c) => holdsStock(c.row));
	if (stocked.length) {
		if (!dimensions.some((d) => d.opciones.length)) {
			return fail(
				`No puedes quitar "${name}": se perderían combinaciones con stock. ${KEEP_STOCK_HINT}`
			);
		}
		const without = (c: Combination) => keyOf(dimensions, withoutAttribute(c.row.atributos, name));
		const merged = stocked.some((s) => current.some((c) => c !== s && without(c) === without(s)));
		if (merged) {
			return fail(
				`No puedes quitar "${name}": hay combinaciones con stock que se fusionarían. ${KEEP_STOCK_HINT}`
			);
		}
	}
	const entries = refile(state.entries.values(), dimensions, (row) => ({
		...row,
		atributos: withoutAttribute(row.atributos, name)
	}));
	return ok(settle({ ...state, dimensions, entries }));
}

/**
 * A new option of a dimension; a blank or repeated value changes nothing. A dimension's first
 * option joins the combinations already there, so their stock stays with them.
 */
export function addOption(
	state: VariantEditorState,
	dimension: string,
	value: string
): VariantEditorState {
	const option = value.trim();
	const target = state.dimensions.find((d) => d.nombre === dimension);
	if (!target || !option || target.opciones.some((o) => same(o, option))) return state;
	const dimensions = state.dimensions.map((d) =>
		d === target ? { ...d, opciones: [...d.opciones, option] } : d
	);
	const entries = target.opciones.length
		? state.entries
		: refile(state.entries.values(), dimensions, (row) => ({
				...row,
				atributos: { ...row.atributos, [dimension]: option }
			}));
	return settle({ ...state, dimensions, entries });
}

/** "×": the option and every combination that uses it go; refused when one holds stock. */
export function removeOption(
	state: VariantEditorState,
	dimension: string,
	value: string
): Built<VariantEditorState> {
	const uses = (row: VariantRow) => valueOf(row.atributos, dimension) === value;
	if (combinations(state).some((c) => uses(c.row) && holdsStock(c.row))) {
		return fail(
			`No puedes quitar "${value}": hay combinaciones con stock que lo usan. ${KEEP_STOCK_HINT}`
		);
	}
	const dimensions = state.dimensions.map((d) =>
		d.nombre === dimension ? { ...d, opciones: d.opciones.filter((o) => o !== value) } : d
	);
	const kept = new Map([...state.entries].filter(([, row]) => !uses(row)));
	return ok(settle({ ...state, dimensions, entries: kept }));
}

/** Edits of one combination's stock, price or code. */
export function updateCombination(
	state: VariantEditorState,
	key: string,
	fields: VariantFields
): VariantEditorState {
	const row = state.entries.get(key);
	if (!row) return state;
	return { ...state, entries: new Map(state.entries).set(key, { ...row, ...fields }) };
}

export interface CombinationGroup {
	value: string;
	/** "{dimension}: {value}". */
	title: string;
	open: boolean;
	rows: { combination: Combination; others: string[] }[];
}

/** Combinations grouped under the values of the first dimension that has options. */
export function combinationGroups(state: VariantEditorState): CombinationGroup[] {
	const at = state.dimensions.findIndex((d) => d.opciones.length);
	const first = state.dimensions[at];
	if (!first) return [];
	const all = combinations(state);
	return first.opciones.map((value) => ({
		value,
		title: `${first.nombre}: ${value}`,
		open: !state.collapsed.includes(value),
		rows: all
			.filter((c) => c.values[at] === value)
			.map((combination) => ({
				combination,
				others: state.dimensions
					.filter((_, i) => i !== at)
					.map((d) => `${d.nombre}: ${valueOf(combination.row.atributos, d.nombre) || '?'}`)
			}))
	}));
}

export const toggleGroup = (state: VariantEditorState, value: string): VariantEditorState => ({
	...state,
	collapsed: state.collapsed.includes(value)
		? state.collapsed.filter((v) => v !== value)
		: [...state.collapsed, value]
});

/** The editor's line when there is nothing to list yet, else null. */
export function multiNotice(state: VariantEditorState): string | null {
	if (!state.dimensions.length) return 'Define al menos una dimensión (ej. "Talla") para comenzar.';
	if (!state.dimensions.some((d) => d.opciones.length)) {
		return 'Agrega opciones a las dimensiones para generar las combinaciones.';
	}
	return null;
}

export const combinationCountText = (state: VariantEditorState): string =>
	`${combinations(state).length} combinaciones`;

/** The change notification: the whole simple list, or one variant per combination. */
export function variantReport(state: VariantEditorState): VariantReport {
	if (state.mode === 'simple') return { variantes: [...state.simple], dimensiones: [] };
	return {
		variantes: combinations(state).map((c) => c.row),
		dimensiones: state.dimensions.map((d) => d.nombre)
	};
}
