import { describe, expect, it } from 'vitest';
import { emptyWeeklySchedule, WEEKDAYS } from './horarios';

describe('weekly schedule helpers', () => {
	it('lists the seven weekdays from monday and closes each in an empty week', () => {
		expect(WEEKDAYS).toEqual([
			'monday',
			'tuesday',
			'wednesday',
			'thursday',
			'friday',
			'saturday',
			'sunday'
		]);
		const week = emptyWeeklySchedule();
		expect(Object.keys(week)).toEqual([...WEEKDAYS]);
		for (const day of WEEKDAYS) expect(week[day]).toEqual({ closed: true, ranges: [] });
		week.monday.ranges.push('x');
		expect(emptyWeeklySchedule().monday.ranges).toEqual([]);
	});
});
