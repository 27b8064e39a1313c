import { roleKey } from '$lib/core/session';
import type { AssignChoice, OrgMember, OrganizationView } from './organization-view';

export const UNASSIGNED = 'Sin asignar (Acceso global)';
export const ALL_STATIONS = 'Todas (Pase central)';

type Choices = Pick<OrganizationView, 'warehouses' | 'locales' | 'estaciones'>;

const byId = (choices: AssignChoice[], id: string | null | undefined) =>
	id ? choices.find((c) => c.id === id) : undefined;

const isKitchen = (member: Pick<OrgMember, 'role'>) => roleKey(member.role) === 'cocina';

/** A member's venue: the one named by `local_id`, else the one whose id is its `warehouse_id`. */
export const venueOf = (member: OrgMember, locales: AssignChoice[]) =>
	byId(locales, member.local_id) ?? byId(locales, member.warehouse_id);

/** The lines under a member's name telling where the member works. */
export function assignmentLines(
	member: OrgMember,
	choices: Choices,
	restaurant: boolean
): string[] {
	if (!restaurant) {
		const warehouse = byId(choices.warehouses, member.warehouse_id);
		return [warehouse ? `Sucursal: ${warehouse.name}` : UNASSIGNED];
	}
	const lines = [`Local / Sede: ${venueOf(member, choices.locales)?.name ?? UNASSIGNED}`];
	if (isKitchen(member) && choices.estaciones.length > 0) {
		const station = byId(choices.estaciones, member.estacion_id);
		lines.push(`Estación KDS: ${station?.name ?? ALL_STATIONS}`);
	}
	return lines;
}

/** What the assignment dialog holds: an id or null (everywhere) per place. */
export interface AssignmentChoice {
	warehouse: string | null;
	local: string | null;
	station: string | null;
}

/** The dialog starts from where the member works now. */
export function currentAssignment(member: OrgMember, choices: Choices): AssignmentChoice {
	return {
		warehouse: byId(choices.warehouses, member.warehouse_id)?.id ?? null,
		local: venueOf(member, choices.locales)?.id ?? null,
		station: byId(choices.estaciones, member.estacion_id)?.id ?? null
	};
}

/** Whether the dialog offers the kitchen station. */
export const offersStation = (member: OrgMember, restaurant: boolean) =>
	restaurant && isKitchen(member);

/**
 * The arguments after the user id of `assignWarehouse`: a shop assigns a warehouse; a
 * restaurant assigns a venue, and a station only to a kitchen member.
 */
export function assignmentArgs(
	member: OrgMember,
	choice: AssignmentChoice,
	restaurant: boolean
): [warehouseId: string | null, localId: string | null, estacionId: string | null] {
	if (!restaurant) return [choice.warehouse, null, null];
	return [null, choice.local, offersStation(member, restaurant) ? choice.station : null];
}
