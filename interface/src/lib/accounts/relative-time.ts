const ZONE = 'America/Caracas';
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

const longDateFormat = new Intl.DateTimeFormat('es-VE', {
	timeZone: ZONE,
	day: 'numeric',
	month: 'long',
	year: 'numeric'
});
const longDateTimeFormat = new Intl.DateTimeFormat('es-VE', {
	timeZone: ZONE,
	day: 'numeric',
	month: 'long',
	year: 'numeric',
	hour: '2-digit',
	minute: '2-digit',
	hourCycle: 'h23'
});

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

function parsed(stamp: string | null | undefined): Date | null {
	if (!stamp) return null;
	const date = new Date(stamp);
	return Number.isNaN(date.getTime()) ? null : date;
}

export function longDate(stamp: string | null | undefined): string {
	const date = parsed(stamp);
	return date ? longDateFormat.format(date) : 'Desconocido';
}

export function longDateTime(stamp: string | null | undefined): string {
	const date = parsed(stamp);
	return date ? longDateTimeFormat.format(date) : 'Desconocido';
}

/** "Último uso" of a passkey. */
export function passkeyLastUse(stamp: string | null | undefined, now = new Date()): string {
	const date = parsed(stamp);
	if (!date) return 'Nunca utilizada';
	const days = Math.max(0, Math.floor((now.getTime() - date.getTime()) / DAY));
	if (days === 0) return 'Hoy';
	if (days === 1) return 'Ayer';
	if (days < 7) return `Hace ${days} días`;
	if (days < 30) {
		const weeks = Math.floor(days / 7);
		return `Hace ${weeks} ${plural(weeks, 'semana', 'semanas')}`;
	}
	return longDateFormat.format(date);
}

/** "Última actividad" of a device session. */
export function sessionActivity(stamp: string | null | undefined, now = new Date()): string {
	const date = parsed(stamp);
	if (!date) return 'Desconocido';
	const elapsed = Math.max(0, now.getTime() - date.getTime());
	if (elapsed < MINUTE) return 'Hace unos momentos';
	if (elapsed < HOUR) return `Hace ${Math.floor(elapsed / MINUTE)} min`;
	if (elapsed < DAY) {
		const hours = Math.floor(elapsed / HOUR);
		return `Hace ${hours} ${plural(hours, 'hora', 'horas')}`;
	}
	const days = Math.floor(elapsed / DAY);
	if (days === 1) return 'Ayer';
	if (days < 7) return `Hace ${days} días`;
	return longDateFormat.format(date);
}
