// Wire records of the organization screen, as the service sends and receives them.
import type { Id } from './common';

/** The organization's business data; members other screens save through the settings call stay too. */
export interface OrganizationRecord {
	_id: Id;
	name: string;
	description: string;
	timezone: string;
	currency: 'USD' | 'VES';
	rif: string;
	tipo_contribuyente: 'natural' | 'juridica';
	direccion_fiscal: string;
	estado: string;
	telefono_oficial: string;
	logo_url: string | null;
	auto_reminders_enabled: boolean;
	auto_reminders_days: number[];
	auto_reminders_min_amount: number;
	subscription_plan: string;
	[member: string]: unknown;
}

export interface OrganizationMember {
	user_id: Id;
	first_name: string;
	last_name: string;
	email: string;
	role: string;
	joined_at: string;
	warehouse_id: Id | null;
	local_id: Id | null;
	estacion_id: Id | null;
	mesero_puede_cobrar: boolean;
	cocina_puede_gestionar_stock: boolean;
}

/** A warehouse, venue or kitchen station a member can be assigned to. */
export interface AssignmentPlace {
	id: Id;
	name: string;
	color: string;
}

/** `data` of `organizationApi.get`. */
export interface OrganizationView {
	organization: OrganizationRecord;
	current_user_role: string;
	users: OrganizationMember[];
	warehouses: AssignmentPlace[];
	locales: AssignmentPlace[];
	estaciones: AssignmentPlace[];
	stats: {
		products: { current: number };
		warehouses: { current: number };
		users: { current: number };
		sales_month: number;
		sales_total: number;
	};
}

export interface MeseroPermisosBody {
	user_id: Id;
	puede_cobrar: boolean;
}

export interface CocinaPermisosBody {
	user_id: Id;
	puede_gestionar_stock: boolean;
}

/** `data` of the two permission switches: the member and the new value. */
export interface MeseroPermisosData {
	user_id: Id;
	mesero_puede_cobrar: boolean;
}

export interface CocinaPermisosData {
	user_id: Id;
	cocina_puede_gestionar_stock: boolean;
}
