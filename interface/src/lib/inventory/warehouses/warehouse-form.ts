// The fields of the new and edit forms and the body each save sends.
import type { Almacen, AlmacenBody } from '$lib/core/api';
import { iconKeyOf, PRESET_APPEARANCE } from './appearance';

export interface WarehouseForm {
	nombre: string;
	descripcion: string;
	direccion: string;
	color: string;
	icon: string;
	/** The switch that makes a warehouse the main one; only offered when it is not. */
	makeMain: boolean;
}

export const NAME_REQUIRED = 'El nombre es obligatorio';

export function newWarehouseForm(): WarehouseForm {
	return { nombre: '', descripcion: '', direccion: '', makeMain: false, ...PRESET_APPEARANCE };
}

export function warehouseFormOf(record: Almacen): WarehouseForm {
	return {
		nombre: record.nombre ?? '',
		descripcion: record.descripcion ?? '',
		direccion: record.direccion ?? '',
		color: record.color || '#1ec6b6',
		icon: iconKeyOf(record.icon),
		makeMain: false
	};
}

/**
 * The trimmed body of a save, or the reason it cannot go. `is_default` goes only when the
 * switch was turned on for a warehouse that was not the main one already.
 */
export function warehouseBody(
	form: WarehouseForm,
	record: Pick<Almacen, 'is_default'> | null = null
): { body: AlmacenBody } | { error: string } {
	const nombre = form.nombre.trim();
	if (!nombre) return { error: NAME_REQUIRED };
	const body: AlmacenBody = {
		nombre,
		descripcion: form.descripcion.trim(),
		direccion: form.direccion.trim(),
		color: form.color,
		icon: form.icon
	};
	if (record && !record.is_default && form.makeMain) body.is_default = true;
	return { body };
}
