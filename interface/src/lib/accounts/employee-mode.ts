export type ProtectedSection = 'inventario' | 'ventas_dashboard' | 'clientes' | 'home';

export interface SecurityStatus {
	totp_enabled?: boolean;
	employee_mode?: boolean;
	employee_mode_options?: string[];
	totp_duration_minutes?: number;
	unlocked_until?: string | null;
}

/** Whether the employee-mode challenge must be passed before the section opens. */
export function isSectionLocked(
	status: SecurityStatus,
	section: ProtectedSection,
	now = new Date()
): boolean {
	if (!status.employee_mode) return false;
	if (!(status.employee_mode_options ?? ['inventario']).includes(section)) return false;
	const until = status.unlocked_until ? Date.parse(status.unlocked_until) : NaN;
	return Number.isNaN(until) || until <= now.getTime();
}

export const isSixDigits = (code: string) => /^\d{6}$/.test(code);
