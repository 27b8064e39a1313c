/** A member of the organization as `GET /organization/` lists it. */
export interface OrgMember {
	user_id: string;
	first_name?: string;
	last_name?: string;
	email?: string;
	role: string;
	joined_at?: string | null;
	warehouse_id?: string | null;
	local_id?: string | null;
	estacion_id?: string | null;
	mesero_puede_cobrar?: boolean;
	cocina_puede_gestionar_stock?: boolean;
}

/** A warehouse, venue or kitchen station a member can be assigned to. */
export interface AssignChoice {
	id: string;
	name: string;
	color?: string | null;
}

/** The business data printed on receipts and reports, and the reminder settings. */
export interface OrgRecord {
	name?: string;
	description?: string;
	timezone?: string;
	currency?: string;
	rif?: string;
	tipo_contribuyente?: string;
	direccion_fiscal?: string;
	estado?: string;
	telefono_oficial?: string;
	logo_url?: string | null;
	auto_reminders_enabled?: boolean;
	auto_reminders_days?: number[];
	auto_reminders_min_amount?: number;
	subscription_plan?: string | null;
}

export interface OrgStats {
	products?: { current?: number };
	warehouses?: { current?: number };
	users?: { current?: number };
	sales_month?: number;
	sales_total?: number;
}

/** The `data` of `GET /organization/`. */
export interface OrganizationView {
	organization: OrgRecord;
	current_user_role: string;
	users: OrgMember[];
	warehouses: AssignChoice[];
	locales: AssignChoice[];
	estaciones: AssignChoice[];
	stats: OrgStats;
}

const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const objectOf = <T>(value: unknown): T =>
	(value && typeof value === 'object' && !Array.isArray(value) ? value : {}) as T;

/** The view with every list and record present, whatever the answer left out. */
export function organizationViewOf(data: unknown): OrganizationView {
	const raw = objectOf<Partial<Record<keyof OrganizationView, unknown>>>(data);
	return {
		organization: objectOf<OrgRecord>(raw.organization),
		current_user_role: typeof raw.current_user_role === 'string' ? raw.current_user_role : '',
		users: listOf<OrgMember>(raw.users).filter((u) => typeof u?.user_id === 'string'),
		warehouses: listOf<AssignChoice>(raw.warehouses),
		locales: listOf<AssignChoice>(raw.locales),
		estaciones: listOf<AssignChoice>(raw.estaciones),
		stats: objectOf<OrgStats>(raw.stats)
	};
}
