import type { SessionRecord } from './session-types';

/** What the kind-of-business tests look at; the session store and a raw `/auth/me` both fit. */
export interface KindSource {
	organization?: SessionRecord['organization'];
	modules?: string[];
	plan?: string | null;
}

function facts(source: KindSource) {
	const org = source.organization ?? null;
	return {
		plan: source.plan ?? org?.subscription_plan ?? null,
		type: org?.organization_type ?? null,
		tipo: org?.tipo ?? null,
		modules: source.modules ?? org?.modules ?? []
	};
}

export function isRestaurant(source: KindSource): boolean {
	const { plan, modules } = facts(source);
	return (
		modules.includes('food') ||
		modules.includes('food_chain') ||
		plan === 'food' ||
		plan === 'food_chain'
	);
}

export function isWorkshop(source: KindSource): boolean {
	const { plan, type, tipo, modules } = facts(source);
	return (
		plan === 'pits' ||
		[type, tipo].some((t) => t === 'taller' || t === 'pits') ||
		modules.includes('pits') ||
		modules.includes('taller')
	);
}

export function isClinic(source: KindSource): boolean {
	const { plan, type, modules } = facts(source);
	return (
		plan === 'medico' || type === 'medico' || modules.includes('med') || modules.includes('medico')
	);
}

export function isPersonalFinance(source: KindSource): boolean {
	const { plan, type, modules } = facts(source);
	return plan === 'finance' || type === 'finance' || modules.includes('finance');
}

export function isSmallShop(source: KindSource): boolean {
	return facts(source).plan === 'starter';
}
