export type RatesContext = 'ventas' | 'food' | 'inventario';

export interface ContextLink {
	label: string;
	href: string;
}

/** The links above the rates panel: the restaurant's own from its screens, else the area's. */
export function contextLinks(context: RatesContext, warehouseId: string | null): ContextLink[] {
	switch (context) {
		case 'food':
			return [
				{ label: 'Home', href: '/home' },
				{ label: 'Menú', href: '/inventario' },
				{ label: 'Mesas', href: '/food/mesas' }
			];
		case 'inventario':
			return [
				{
					label: 'Inventario',
					href: warehouseId
						? `/inventario?${new URLSearchParams({ warehouse_id: warehouseId }).toString()}`
						: '/inventario'
				}
			];
		case 'ventas':
			return [{ label: 'Ventas', href: '/ventas/nueva' }];
	}
}
