export const WEEKDAYS = [
	'monday',
	'tuesday',
	'wednesday',
	'thursday',
	'friday',
	'saturday',
	'sunday'
] as const;

export type Weekday = (typeof WEEKDAYS)[number];

export interface DaySchedule {
	closed: boolean;
	ranges: unknown[];
}

export type WeeklySchedule = Record<Weekday, DaySchedule>;

export function emptyWeeklySchedule(): WeeklySchedule {
	return Object.fromEntries(
		WEEKDAYS.map((day) => [day, { closed: true, ranges: [] }])
	) as unknown as WeeklySchedule;
}
