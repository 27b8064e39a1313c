import { isUnder, normalizePath } from '../session';

/**
 * Screens of the application that are announced (frame links, shortcuts, tray items, landing
 * screens) before they are built. An address among them is "coming soon", not "not found".
 */
const PLANNED_EXACT = [
	'/ventas',
	'/ventas/clientes',
	'/ventas/dashboard',
	'/ventas/pedidos-online',
	'/inventario/buscar',
	'/inventario/nuevo',
	'/inventario/categorias',
	'/inventario/compras',
	'/food/mesas',
	'/food/cocina',
	'/food/comanda',
	'/food/historial',
	'/food/configuracion',
	'/home/alertas-stock',
	'/home/catalogo',
	'/home/contact-info',
	'/home/cuentas',
	'/home/feedback',
	'/home/follow',
	'/home/pedidos',
	'/home/punto-equilibrio',
	'/home/soporte',
	'/driver'
];

// Whole areas whose screens come together, and records opened by their id.
const PLANNED_PREFIXES = [
	'/inventario/editar/',
	'/food/comanda/',
	'/home/horarios',
	'/home/nomina',
	'/reportes',
	'/pits',
	'/med',
	'/finance',
	'/catalogo/',
	'/horario/',
	'/horario-negocio/',
	'/producto/',
	'/admin'
];

/** Whether `path` is a screen of ours that is announced but not built yet. */
export function isPlannedScreen(path: string): boolean {
	return (
		PLANNED_EXACT.includes(normalizePath(path)) ||
		PLANNED_PREFIXES.some((prefix) => isUnder(path, prefix))
	);
}
