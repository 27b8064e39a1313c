/** The `data` of `GET /auth/me`, as on the wire. */
export interface SessionUser {
	id?: string;
	_id?: string;
	name?: string;
	first_name?: string;
	email?: string;
	created_at?: string;
	default_organization_id?: string | null;
	[member: string]: unknown;
}

export interface SessionOrganization {
	_id: string;
	name?: string;
	subscription_plan?: string | null;
	organization_type?: string | null;
	tipo?: string | null;
	modules?: string[];
	[member: string]: unknown;
}

export interface OrganizationMembership {
	organization_id: string;
	organization_name: string;
	subscription_plan?: string | null;
}

export interface SessionRecord {
	user?: SessionUser | null;
	organization?: SessionOrganization | null;
	organizations?: OrganizationMembership[];
	permissions?: string[];
	role?: string | null;
	modules?: string[];
	warehouse_id?: string | null;
	cocina_puede_gestionar_stock?: boolean;
	mesero_puede_cobrar?: boolean;
	[member: string]: unknown;
}
