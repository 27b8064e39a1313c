const ROLE_NAMES: Record<string, string> = {
	owner: 'Propietario',
	admin: 'Administrador',
	manager: 'Gerente',
	employee: 'Empleado',
	cajero: 'Cajero',
	mesero: 'Mesero',
	cocina: 'Cocina (KDS)',
	viewer: 'Sólo lectura',
	member: 'Miembro'
};

/** Role keys arrive in any case from invitations and the service. */
export const roleKey = (role: string | null | undefined): string => (role ?? '').toLowerCase();

/** The display name of a role; an unknown role shows as it came. */
export function roleDisplayName(role: string | null | undefined): string {
	return ROLE_NAMES[roleKey(role)] ?? role ?? '';
}
