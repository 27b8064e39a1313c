import type { OrgMember } from './organization-view';

const dateFormat = new Intl.DateTimeFormat('es-VE', {
	timeZone: 'America/Caracas',
	day: '2-digit',
	month: '2-digit',
	year: 'numeric'
});

export const memberName = (m: OrgMember) =>
	[m.first_name, m.last_name].filter((part) => part?.trim()).join(' ');

/** "Miembro desde: 15/05/2024", or "N/A" when the date is absent or unreadable. */
export function joinedText(joinedAt: string | null | undefined): string {
	const date = joinedAt ? new Date(joinedAt) : null;
	const shown = date && !Number.isNaN(date.getTime()) ? dateFormat.format(date) : 'N/A';
	return `Miembro desde: ${shown}`;
}
