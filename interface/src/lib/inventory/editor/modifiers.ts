// Restaurant add-ons: groups of options, each option with one level of sub-groups.
import type { GrupoModificador, OpcionModificador } from '$lib/core/api';
import { moveItem } from '../column-editor';
import { amountText, positiveAmount } from './amounts';
import { newId } from './ids';

export interface ModifierOptionRow {
	key: string;
	nombre: string;
	/** Empty: "-- Ninguno (Solo Cobrar) --". */
	productoAsociadoId: string;
	extraUsd: string;
	extraBs: string;
	/** "Sub-modificadores"; their own options carry none. */
	subGrupos: ModifierGroupRow[];
}

export interface ModifierGroupRow {
	key: string;
	nombre: string;
	obligatorio: boolean;
	multiple: boolean;
	/** "Máx. opcional", only while `multiple`. */
	maximo: string;
	opciones: ModifierOptionRow[];
}

export const newModifierOption = (): ModifierOptionRow => ({
	key: newId(),
	nombre: '',
	productoAsociadoId: '',
	extraUsd: '',
	extraBs: '',
	subGrupos: []
});

export const newModifierGroup = (): ModifierGroupRow => ({
	key: newId(),
	nombre: '',
	obligatorio: false,
	multiple: false,
	maximo: '',
	opciones: [newModifierOption()]
});

/** "Subir modificador" (−1) and "Bajar modificador" (+1); at an end nothing moves. */
export const moveModifierGroup = (
	groups: readonly ModifierGroupRow[],
	index: number,
	step: -1 | 1
): ModifierGroupRow[] => moveItem(groups, index, index + step);

// A copy for another option: fresh keys, no associated products.
function copyGroup(group: ModifierGroupRow): ModifierGroupRow {
	return {
		...group,
		key: newId(),
		opciones: group.opciones.map((option) => ({
			...option,
			key: newId(),
			productoAsociadoId: '',
			subGrupos: []
		}))
	};
}

/** "Copiar a todo el grupo": the sub-groups of one option given to every other option. */
export function copySubGroupsToGroup(
	group: ModifierGroupRow,
	optionIndex: number
): ModifierGroupRow {
	const source = group.opciones[optionIndex];
	if (!source) return group;
	return {
		...group,
		opciones: group.opciones.map((option, i) =>
			i === optionIndex ? option : { ...option, subGrupos: source.subGrupos.map(copyGroup) }
		)
	};
}

/** Stored groups as rows (fresh keys); amounts with two decimals. */
export function modifierRowsOf(groups: readonly GrupoModificador[] | null | undefined) {
	const rowOf = (group: GrupoModificador, nested: boolean): ModifierGroupRow => ({
		key: newId(),
		nombre: group.nombre ?? '',
		obligatorio: group.obligatorio === true,
		multiple: group.multiple === true,
		maximo: typeof group.maximo_opciones === 'number' ? String(group.maximo_opciones) : '',
		opciones: (group.opciones ?? []).map((option) => ({
			key: newId(),
			nombre: option.nombre ?? '',
			productoAsociadoId: option.producto_asociado_id ?? '',
			extraUsd: amountText(option.precio_extra_usd),
			extraBs: amountText(option.precio_extra_bs),
			subGrupos: nested ? [] : (option.sub_modificadores ?? []).map((sub) => rowOf(sub, true))
		}))
	});
	return (groups ?? []).map((group) => rowOf(group, false));
}

const named = (option: ModifierOptionRow) => option.nombre.trim() !== '';

function groupEntry(group: ModifierGroupRow, nested: boolean): GrupoModificador {
	const maximo = Math.trunc(Number(group.maximo.trim()));
	return {
		nombre: group.nombre.trim(),
		obligatorio: group.obligatorio,
		multiple: group.multiple,
		maximo_opciones: group.multiple && group.maximo.trim() && maximo > 0 ? maximo : null,
		opciones: group.opciones.filter(named).map((option) => optionEntry(option, nested))
	};
}

function optionEntry(option: ModifierOptionRow, nested: boolean): OpcionModificador {
	const subGroups = nested
		? []
		: option.subGrupos
				.filter((sub) => sub.opciones.some(named))
				.map((sub) => groupEntry(sub, true));
	return {
		nombre: option.nombre.trim(),
		precio_extra_usd: positiveAmount(option.extraUsd) ?? 0,
		precio_extra_bs: positiveAmount(option.extraBs) ?? 0,
		producto_asociado_id: option.productoAsociadoId || null,
		...(subGroups.length ? { sub_modificadores: subGroups } : {})
	};
}

/**
 * The `modificadores` to save. A new product keeps the groups with a name; an edited one the
 * groups with at least one named option. Options without a name are dropped.
 */
export function buildModificadores(
	groups: readonly ModifierGroupRow[],
	route: 'new' | 'edit'
): GrupoModificador[] {
	const kept = groups.filter((group) =>
		route === 'new' ? group.nombre.trim() !== '' : group.opciones.some(named)
	);
	return kept.map((group) => groupEntry(group, false));
}
