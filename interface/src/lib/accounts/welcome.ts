import { isRestaurant, isWorkshop, roleKey, type SessionRecord } from '$lib/core/session';

export const WELCOME_TIMING = {
	greetingAfterMs: 900,
	progressMs: 7000,
	leaveMs: 800,
	reloadAtMs: 900 + 7000 + 900
} as const;

export interface WelcomeQuery {
	name: string;
	mode: string;
	role: string;
	orgName: string;
}

export function welcomeLine({ mode, role, orgName }: WelcomeQuery): string {
	const org = orgName || 'la organización';
	if (mode === 'finance') return 'Tu cuenta de Negova Finance está lista. Espera unos segundos…';
	if (mode !== 'invite') return 'Tu cuenta está lista. Espera unos segundos…';
	switch (roleKey(role)) {
		case 'mesero':
			return `Te has unido a ${org} como Mesero. Abriendo el plano de mesas…`;
		case 'cajero':
			return `Te has unido a ${org} como Cajero. Abriendo el punto de venta…`;
		case 'cocina':
			return `Te has unido a ${org}. Abriendo la vista de cocina…`;
		default:
			return orgName
				? `Te has unido exitosamente a ${orgName}. Preparando tu espacio de trabajo…`
				: 'Te has unido exitosamente a la organización. Espera unos segundos…';
	}
}

/** The target known from the query alone; null when the session must decide. */
export function welcomeTargetFromQuery({ mode, role }: WelcomeQuery): string | null {
	const r = roleKey(role);
	if (mode === 'finance') return '/finance';
	if (mode === 'medico' || r === 'medico') return '/med';
	if (mode === 'pits' || r === 'pits') return '/pits';
	if (r === 'mesero' || r === 'cajero') return '/food/mesas';
	if (r === 'cocina') return '/food/cocina';
	return null;
}

export function welcomeTargetFromSession(me: SessionRecord): string {
	const r = roleKey(me.role);
	if (r === 'mesero' || r === 'cajero') return '/food/mesas';
	if (r === 'cocina') return '/food/cocina';
	if (isWorkshop(me)) return '/pits';
	if (isRestaurant(me) && r === 'employee') return '/food/mesas';
	return '/home';
}

/** The welcome screen's address with its query. */
export function welcomeHref(query: Partial<WelcomeQuery>): string {
	const params = new URLSearchParams();
	if (query.name) params.set('name', query.name);
	if (query.mode) params.set('mode', query.mode);
	if (query.role) params.set('role', query.role);
	if (query.orgName) params.set('org_name', query.orgName);
	return `/auth/bienvenidx?${params.toString()}`;
}
