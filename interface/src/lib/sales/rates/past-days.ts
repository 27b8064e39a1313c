import { localDay } from './refresh-rule';

/** One business day of the public series: the values it published, each optional. */
export interface PastDay {
	fecha: string;
	oficial?: number;
	paralelo?: number;
	euro?: number;
}

type SeriesKey = 'oficial' | 'paralelo' | 'euro';
const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** Valid {fecha, fuente, promedio} entries of an outside answer; anything else is skipped. */
function entries(series: unknown): { fecha: string; fuente: unknown; promedio: number }[] {
	if (!Array.isArray(series)) return [];
	return series.flatMap((item: unknown) => {
		if (typeof item !== 'object' || item === null) return [];
		const { fecha, fuente, promedio } = item as Record<string, unknown>;
		if (typeof fecha !== 'string' || !DAY.test(fecha.slice(0, 10))) return [];
		if (typeof promedio !== 'number' || !Number.isFinite(promedio) || promedio <= 0) return [];
		return [{ fecha: fecha.slice(0, 10), fuente, promedio }];
	});
}

function isWeekday(fecha: string): boolean {
	const day = new Date(`${fecha}T12:00:00Z`).getUTCDay();
	return day >= 1 && day <= 5;
}

/**
 * The dollar series ("oficial", "paralelo") and the euro series ("oficial") merged by date,
 * from two months ago to today, Monday to Friday, newest first.
 */
export function mergePastDays(dolares: unknown, euros: unknown, now: Date = new Date()): PastDay[] {
	const today = localDay(now);
	const start = new Date(now.getFullYear(), now.getMonth() - 2, now.getDate());
	const first = localDay(start);
	const byDate = new Map<string, PastDay>();
	const put = (fecha: string, key: SeriesKey, value: number) => {
		if (fecha < first || fecha > today || !isWeekday(fecha)) return;
		const day = byDate.get(fecha) ?? { fecha };
		day[key] = value;
		byDate.set(fecha, day);
	};
	for (const e of entries(dolares)) {
		if (e.fuente === 'oficial' || e.fuente === 'paralelo') put(e.fecha, e.fuente, e.promedio);
	}
	for (const e of entries(euros)) {
		if (e.fuente === 'oficial') put(e.fecha, 'euro', e.promedio);
	}
	return [...byDate.values()].sort((a, b) => (a.fecha < b.fecha ? 1 : -1));
}

/** "Hoy" for today, else DD/MM/YYYY. */
export function dayLabel(fecha: string, now: Date = new Date()): string {
	if (fecha === localDay(now)) return 'Hoy';
	const [y, m, d] = fecha.split('-');
	return `${d}/${m}/${y}`;
}

/** The selected day when it is a past one (not today); null means today's rates apply. */
export function selectedPastDay(
	days: readonly PastDay[],
	index: number,
	now: Date = new Date()
): PastDay | null {
	const day = days[index];
	return day && day.fecha !== localDay(now) ? day : null;
}
