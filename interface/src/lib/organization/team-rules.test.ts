import { describe, expect, it } from 'vitest';
import { memberActions } from './member-actions';
import { isRestaurantPlan, offeredRoles } from './team-roles';

describe('roles offered in the invitation and the role change', () => {
	it.for([
		{ restaurant: false, viewer: 'owner', keys: ['admin', 'employee', 'viewer'] },
		{ restaurant: false, viewer: 'admin', keys: ['employee', 'viewer'] },
		{ restaurant: true, viewer: 'owner', keys: ['admin', 'cajero', 'mesero', 'cocina'] },
		{ restaurant: true, viewer: 'ADMIN', keys: ['cajero', 'mesero', 'cocina'] }
	])('restaurant $restaurant, viewer $viewer → $keys', ({ restaurant, viewer, keys }) => {
		expect(offeredRoles(restaurant, viewer).map((r) => r.key)).toEqual(keys);
	});

	it('names and describes each role by the kind of business', () => {
		const shop = offeredRoles(false, 'owner');
		const food = offeredRoles(true, 'owner');
		expect(shop.map((r) => r.label)).toEqual(['Administrador', 'Empleado', 'Sólo lectura']);
		expect(food.map((r) => r.label)).toEqual(['Administrador', 'Cajero', 'Mesero', 'Cocina (KDS)']);
		expect(shop[0]?.description).toBe('Control completo de la organización');
		expect(food[0]?.description).toMatch(/^Gestión operativa completa del negocio/);
		expect(food[2]?.description).toMatch(/El cobro se habilita por separado\.$/);
	});

	it.for([
		['food', true],
		['food_chain', true],
		['starter', false],
		[null, false]
	] as const)('plan %s is a restaurant: %s', ([plan, restaurant]) => {
		expect(isRestaurantPlan(plan)).toBe(restaurant);
	});
});

describe('member actions by viewer and member', () => {
	// assign, changeRole, remove, permissionSwitch
	it.for([
		{ viewer: 'owner', member: 'owner', want: [false, false, false, false] },
		{ viewer: 'owner', member: 'admin', want: [true, true, true, false] },
		{ viewer: 'owner', member: 'employee', want: [true, true, true, false] },
		{ viewer: 'owner', member: 'mesero', want: [true, true, true, true] },
		{ viewer: 'owner', member: 'cocina', want: [true, true, true, true] },
		{ viewer: 'owner', member: 'member', want: [false, true, true, false] },
		{ viewer: 'admin', member: 'owner', want: [false, false, false, false] },
		{ viewer: 'admin', member: 'admin', want: [false, false, false, false] },
		{ viewer: 'admin', member: 'viewer', want: [true, true, false, false] },
		{ viewer: 'admin', member: 'Mesero', want: [true, true, false, true] },
		{ viewer: 'employee', member: 'viewer', want: [false, false, false, false] },
		{ viewer: 'viewer', member: 'mesero', want: [false, false, false, false] }
	])('$viewer on $member', ({ viewer, member, want }) => {
		const a = memberActions(viewer, member);
		expect([a.assign, a.changeRole, a.remove, a.permissionSwitch]).toEqual(want);
	});
});
