import { isRestaurant, roleDisplayName, roleKey } from '$lib/core/session';

/** A role offered in the invitation and the role change, with what it may do. */
export interface RoleOption {
	key: string;
	label: string;
	description: string;
}

const SHOP_ROLES: Omit<RoleOption, 'label'>[] = [
	{ key: 'admin', description: 'Control completo de la organización' },
	{
		key: 'employee',
		description:
			'Solo puede registrar ventas en el POS (Punto de Venta) y consultar inventario básico.'
	},
	{
		key: 'viewer',
		description:
			'Puede consultar inventario, ventas y movimientos. No crea, edita ni registra operaciones.'
	}
];

const RESTAURANT_ROLES: Omit<RoleOption, 'label'>[] = [
	{
		key: 'admin',
		description:
			'Gestión operativa completa del negocio: ventas, inventario, comandas, equipo. Sin acceso a suscripción ni facturación.'
	},
	{
		key: 'cajero',
		description:
			'Toma pedidos en mesas, delivery y para llevar. Cobra comandas y consulta el historial completo.'
	},
	{
		key: 'mesero',
		description:
			'Solo toma pedidos en mesa. Ve únicamente sus propias comandas en el historial. El cobro se habilita por separado.'
	},
	{
		key: 'cocina',
		description:
			'Solo ve y gestiona los pedidos en la pantalla de cocina. Sin acceso a mesas ni historial.'
	}
];

/** This screen's restaurant test: the plan alone decides. */
export const isRestaurantPlan = (plan: string | null | undefined) =>
	isRestaurant({ plan: plan ?? null, modules: [] });

/** The roles a viewer may hand out: only the owner makes administrators. */
export function offeredRoles(restaurant: boolean, viewerRole: string): RoleOption[] {
	const owner = roleKey(viewerRole) === 'owner';
	return (restaurant ? RESTAURANT_ROLES : SHOP_ROLES)
		.filter((r) => owner || r.key !== 'admin')
		.map((r) => ({ ...r, label: roleDisplayName(r.key) }));
}
