// What a warehouse card says and offers.
import type { Almacen } from '$lib/core/api';

export const productCountText = (n: number | undefined) =>
	(n ?? 0) === 1 ? '1 producto' : `${n ?? 0} productos`;

export const locationText = (w: Pick<Almacen, 'direccion'>) =>
	w.direccion?.trim() || 'Ubicación Principal';

/** The main warehouse, and one still holding products, cannot be deleted. */
export const deletable = (w: Pick<Almacen, 'is_default' | 'product_count'>) =>
	!w.is_default && (w.product_count ?? 0) === 0;

/** What the screen and each card offer, by the person's rights and how many warehouses exist. */
export function warehouseOffers(allows: (key: string) => boolean, count: number) {
	const transfer = allows('products.update') && count > 1;
	return {
		create: allows('warehouses.create'),
		edit: allows('warehouses.update'),
		transfer,
		delete: (w: Almacen) => allows('warehouses.delete') && deletable(w)
	};
}

export const deleteQuestion = (name: string) =>
	`¿Estás seguro de que deseas eliminar el almacén "${name}"?`;
