import type { ProtectedSection, SecurityStatus } from './employee-mode';

export const LOCKABLE_SECTIONS: readonly { key: ProtectedSection; label: string }[] = [
	{ key: 'inventario', label: 'Inventario (Modificar/Visualizar stock)' },
	{ key: 'ventas_dashboard', label: 'Panel de Ventas (Dashboard de analíticas)' },
	{ key: 'clientes', label: 'Mis Clientes (Base de datos y fidelización)' },
	{ key: 'home', label: 'Configuración y Perfil (Home general)' }
];

export const UNLOCK_DURATIONS = [15, 30, 60, 120, 240, 480] as const;
export const DEFAULT_DURATION = 60;
export const DEFAULT_SECTIONS: readonly string[] = ['inventario'];

/** "{n} minutos", "1 hora" or "{h} horas". */
export function durationText(minutes: number): string {
	if (minutes < 60) return `${minutes} minutos`;
	const hours = minutes / 60;
	return hours === 1 ? '1 hora' : `${hours} horas`;
}

export const sectionsOf = (status: SecurityStatus): string[] => [
	...(status.employee_mode_options ?? DEFAULT_SECTIONS)
];

/** The sections after one box changed, in the order of the list. */
export function toggledSections(current: string[], key: string, checked: boolean): string[] {
	const chosen = new Set(current);
	if (checked) chosen.add(key);
	else chosen.delete(key);
	return LOCKABLE_SECTIONS.map((s) => s.key).filter((k) => chosen.has(k));
}

/**
 * Whoever holds the device while employee mode is on must not weaken it: unlocking fewer
 * sections or changing the unlock duration asks for the current code.
 */
export function changeNeedsCode(
	status: SecurityStatus,
	change: { sections: string[] } | { duration: number }
): boolean {
	if (!status.employee_mode) return false;
	if ('duration' in change) return true;
	const after = new Set(change.sections);
	return sectionsOf(status).some((key) => !after.has(key));
}

export const codeDigits = (typed: string) => typed.replace(/\D/g, '').slice(0, 6);

/** Only a PNG data address from the service is shown as the QR image. */
export function qrImageOf(value: unknown): string | null {
	return typeof value === 'string' && value.startsWith('data:image/png;base64,') ? value : null;
}
