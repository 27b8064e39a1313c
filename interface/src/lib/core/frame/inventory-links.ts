import { isUnder } from '../session';

export interface FrameAction {
	href: string;
	label: string;
	active: boolean;
}

/** The `warehouse_id` query as a value; the texts "null" and "undefined" are stale links, not ids. */
export function warehouseQuery(url: URL): string | null {
	const id = url.searchParams.get('warehouse_id');
	return id && id !== 'null' && id !== 'undefined' ? id : null;
}

interface InventoryContext {
	url: URL;
	role: string;
	allows: (key: string) => boolean;
}

const LINKS: { path: string; label: string; shown: (c: InventoryContext) => boolean }[] = [
	{
		path: '/inventario/tasa-dolar',
		label: 'Tasa de Cambio',
		shown: (c) => c.allows('products.update')
	},
	{
		path: '/inventario/categorias',
		label: 'Categorías',
		shown: (c) => c.allows('products.create')
	},
	{ path: '/inventario/buscar', label: 'Buscar', shown: (c) => c.role !== 'cocina' },
	{
		path: '/inventario/compras',
		label: 'Compras y Facturas',
		shown: (c) => c.allows('transactions.create') && c.role !== 'employee'
	},
	{ path: '/inventario/nuevo', label: 'Nuevo Producto', shown: (c) => c.allows('products.create') }
];

/** The inventory top bar's links for this person, each keeping the chosen warehouse. */
export function inventoryActions(context: InventoryContext): FrameAction[] {
	const warehouse = warehouseQuery(context.url);
	const query = warehouse ? `?${new URLSearchParams({ warehouse_id: warehouse }).toString()}` : '';
	return LINKS.filter((link) => link.shown(context)).map((link) => ({
		href: link.path + query,
		label: link.label,
		active: isUnder(context.url.pathname, link.path)
	}));
}
