import { isPersonalFinance, isRestaurant, type KindSource } from './business-kind';
import { roleKey } from './roles';

/** What the access rules read of a session: the kind of business, the role, the kitchen flag. */
export interface AccessSource extends KindSource {
	role?: string | null;
	cocina_puede_gestionar_stock?: boolean;
}

interface RoleRule {
	exact: readonly string[];
	prefixes: (source: AccessSource) => readonly string[];
	target: (source: AccessSource) => string;
}

const HOME_PAGES = [
	'/home',
	'/home/alertas-stock',
	'/home/contact-info',
	'/home/cambiar-contrasena',
	'/home/feedback',
	'/home/passkeys'
];

// Signing in, the public pages, the offline page and one's own schedule are never withheld.
const OPEN_PREFIXES = [
	'/auth',
	'/catalogo',
	'/horario',
	'/horario-negocio',
	'/producto',
	'/offline'
];
const OPEN_EXACT = ['/home/horarios/mi-horario'];

const RESTRICTED: Record<string, RoleRule> = {
	employee: {
		exact: [
			'/ventas',
			'/ventas/tasa-dolar',
			'/inventario',
			'/inventario/buscar',
			'/almacenes',
			'/food/mesas',
			'/food/cocina',
			'/food/historial'
		],
		prefixes: () => ['/ventas/nueva', '/producto', '/food/comanda'],
		target: (source) => (isRestaurant(source) ? '/food/mesas' : '/ventas/nueva')
	},
	mesero: {
		exact: ['/food/mesas', '/food/historial', '/food/configuracion'],
		prefixes: () => ['/food/comanda'],
		target: () => '/food/mesas'
	},
	cajero: {
		exact: [
			'/food/mesas',
			'/food/historial',
			'/food/configuracion',
			'/food/tasa-dolar',
			'/food/cocina'
		],
		prefixes: () => ['/food/comanda'],
		target: () => '/food/mesas'
	},
	cocina: {
		exact: ['/food/cocina'],
		prefixes: (source) => (source.cocina_puede_gestionar_stock ? ['/inventario'] : []),
		target: () => '/food/cocina'
	}
};

const FINANCE_PREFIXES = ['/finance', '/home/seguridad', '/home/soporte'];

/** A path without its trailing slash: the service and the router ignore it. */
export function normalizePath(path: string): string {
	const trimmed = path.replace(/\/+$/, '');
	return trimmed === '' ? '/' : trimmed;
}

/** Whether `path` is `prefix` or lies below it, comparing whole segments. */
export function isUnder(path: string, prefix: string): boolean {
	const p = normalizePath(path);
	const base = normalizePath(prefix);
	return base === '/' || p === base || p.startsWith(`${base}/`);
}

const underAny = (path: string, prefixes: readonly string[]) =>
	prefixes.some((prefix) => isUnder(path, prefix));

/** Pages open to everyone, signed in or not, whatever the role or kind of business. */
export function isOpenToEveryone(path: string): boolean {
	return OPEN_EXACT.includes(normalizePath(path)) || underAny(path, OPEN_PREFIXES);
}

/**
 * Where a signed-in person opening `path` must be sent instead, or null when the path is
 * theirs: restricted roles keep to their screens, personal-finance accounts to theirs.
 */
export function accessRedirect(source: AccessSource, path: string): string | null {
	if (isOpenToEveryone(path)) return null;
	const p = normalizePath(path);
	// A personal-finance account has only its own screens, whatever the role: applying the
	// role's target there would bounce between two redirects.
	if (isPersonalFinance(source)) return underAny(p, FINANCE_PREFIXES) ? null : '/finance';
	if (isUnder(p, '/finance')) return '/home';
	const rule = RESTRICTED[roleKey(source.role)];
	if (!rule) return null;
	const allowed =
		HOME_PAGES.includes(p) || rule.exact.includes(p) || underAny(p, rule.prefixes(source));
	return allowed ? null : rule.target(source);
}

/** Whether the person may open `path` (used to offer only reachable screens). */
export function mayOpen(source: AccessSource, path: string): boolean {
	return accessRedirect(source, path.split(/[?#]/)[0] ?? '/') === null;
}
