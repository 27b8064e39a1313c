// Where the inventory screen leads, by the person's rights and the kind of business.
import type { Almacen } from '$lib/core/api';
import { withWarehouse } from './list-address';

export interface ScreenLink {
	href: string;
	label: string;
}

/** The row above the heading (not shown to the kitchen role). */
export function topLinks(restaurant: boolean, warehouseId: string | null): ScreenLink[] {
	return [
		{ href: '/home', label: 'Home' },
		restaurant
			? { href: withWarehouse('/inventario', warehouseId), label: 'Menú' }
			: { href: '/almacenes', label: 'Almacenes' },
		restaurant ? { href: '/food/mesas', label: 'Mesas' } : { href: '/ventas', label: 'Ventas' }
	];
}

/** The warehouse "Editar almacén" opens: the listed one, else the main one, else the first. */
export function editableWarehouse(
	listedId: string | null,
	warehouses: readonly Pick<Almacen, '_id' | 'is_default'>[]
): string | null {
	if (listedId) return listedId;
	return (warehouses.find((w) => w.is_default) ?? warehouses[0])?._id ?? null;
}

export interface UtilityContext {
	allows: (key: string) => boolean;
	warehouseId: string | null;
	warehouses: readonly Pick<Almacen, '_id' | 'is_default'>[];
}

/** The utilities beside the summary, in the order they show. */
export function utilityLinks(c: UtilityContext): ScreenLink[] {
	const links: ScreenLink[] = [];
	if (c.allows('products.update') && c.allows('products.delete'))
		links.push({
			href: withWarehouse('/inventario/configurar-columnas', c.warehouseId),
			label: 'Configurar Columnas'
		});
	if (c.allows('warehouses.update')) {
		links.push({ href: '/almacenes', label: 'Gestionar almacenes' });
		const editable = editableWarehouse(c.warehouseId, c.warehouses);
		if (editable)
			links.push({
				href: `/almacenes/${encodeURIComponent(editable)}/editar`,
				label: 'Editar almacén'
			});
	}
	return links;
}

/** The invitation to register a purchase (not offered to employees). */
export function purchaseInvitation(
	restaurant: boolean,
	warehouseId: string | null
): { href: string; title: string; text: string } {
	return {
		href: withWarehouse('/inventario/compras', warehouseId),
		title: restaurant ? '¿Compraste insumos?' : '¿Compraste mercancía?',
		text: restaurant
			? 'Registra tus facturas y compras'
			: 'Registra tu factura y actualiza el stock'
	};
}

/** What the person may do with a row. */
export function rowRights(allows: (key: string) => boolean, role: string) {
	const edit = allows('products.update');
	const remove = allows('products.delete');
	return {
		edit,
		remove,
		actionsColumn: (edit || remove) && role !== 'employee',
		configure: edit && remove
	};
}
