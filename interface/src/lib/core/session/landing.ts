import { isClinic, isPersonalFinance, isWorkshop, type KindSource } from './business-kind';
import { roleKey } from './roles';

/** Where a person starts after signing in; the first rule that matches wins. */
export function landingPath(session: KindSource & { role?: string | null }): string {
	const role = roleKey(session.role);
	if (role === 'mesero' || role === 'cajero') return '/food/mesas';
	if (role === 'cocina') return '/food/cocina';
	if (isWorkshop(session)) return '/pits';
	if (isClinic(session)) return '/med';
	if (isPersonalFinance(session)) return '/finance';
	if ((session.modules ?? session.organization?.modules ?? []).includes('food'))
		return '/food/mesas';
	return '/home';
}
