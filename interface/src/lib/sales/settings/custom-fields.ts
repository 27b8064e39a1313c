// The list of custom sale fields as the settings screen edits it.
import type { CustomSaleField, TipoCampoVenta } from '$lib/core/api';
import { CUSTOM_FIELD_NAME_MAX, customFieldId, MAX_CUSTOM_FIELDS } from '../config';

/** The add form as typed; `opciones` holds one choice per line. */
export interface CustomFieldDraft {
	nombre: string;
	tipo: TipoCampoVenta;
	opciones: string;
	requerido: boolean;
	recordar_cliente: boolean;
}

export const FIELD_TYPES: readonly { value: TipoCampoVenta; label: string }[] = [
	{ value: 'texto', label: 'Texto libre' },
	{ value: 'numero', label: 'Número' },
	{ value: 'fecha', label: 'Fecha' },
	{ value: 'selector', label: 'Selector (opciones fijas)' }
];

export const newFieldDraft = (): CustomFieldDraft => ({
	nombre: '',
	tipo: 'texto',
	opciones: '',
	requerido: false,
	recordar_cliente: false
});

/** The list with the draft's field at the end; null when the name is empty or the list is full. */
export function addCustomField(
	fields: readonly CustomSaleField[],
	draft: CustomFieldDraft,
	nowMs: number
): CustomSaleField[] | null {
	const nombre = draft.nombre.trim().slice(0, CUSTOM_FIELD_NAME_MAX);
	if (!nombre || fields.length >= MAX_CUSTOM_FIELDS) return null;
	const field: CustomSaleField = {
		id: customFieldId(nombre, nowMs),
		nombre,
		tipo: draft.tipo,
		requerido: draft.requerido,
		recordar_cliente: draft.recordar_cliente
	};
	if (draft.tipo === 'selector')
		field.opciones = draft.opciones
			.split('\n')
			.map((o) => o.trim())
			.filter(Boolean);
	return [...fields, field];
}

/** The list with the field at `index` one place up (-1) or down (1); unchanged at either end. */
export function moveCustomField(
	fields: readonly CustomSaleField[],
	index: number,
	step: -1 | 1
): CustomSaleField[] {
	const target = index + step;
	const next = [...fields];
	if (index < 0 || index >= fields.length || target < 0 || target >= fields.length) return next;
	[next[index], next[target]] = [next[target]!, next[index]!];
	return next;
}
