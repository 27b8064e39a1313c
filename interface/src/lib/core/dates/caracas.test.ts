import { describe, expect, it } from 'vitest';
import { caracasDateTime, caracasDay } from '.';

describe('Caracas days and times', () => {
	it.each([
		// 03:30 UTC is still the day before in Caracas (UTC−4).
		['2026-12-17T03:30:00Z', '2026-12-16', '16/12/2026, 23:30'],
		['2026-12-17T04:00:00Z', '2026-12-17', '17/12/2026, 00:00']
	])('%s is %s, shown %s', (stamp, day, shown) => {
		expect(caracasDay(new Date(stamp))).toBe(day);
		expect(caracasDateTime(stamp)).toBe(shown);
	});

	it.each([null, undefined, '', 'ayer'])('%j shows nothing', (stamp) => {
		expect(caracasDateTime(stamp)).toBeNull();
	});
});
