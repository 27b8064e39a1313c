import { describe, expect, it } from 'vitest';
import { dayLabel, mergePastDays, selectedPastDay } from './past-days';

// Wednesday 15 May 2024, local time.
const now = new Date(2024, 4, 15, 10, 0);

describe('past days from the public series', () => {
	const dolares = [
		{ fecha: '2024-05-15', fuente: 'oficial', promedio: 36.5 },
		{ fecha: '2024-05-15', fuente: 'paralelo', promedio: 40 },
		{ fecha: '2024-05-14T00:00:00Z', fuente: 'oficial', promedio: 36.4 },
		{ fecha: '2024-05-12', fuente: 'oficial', promedio: 36.3 }, // Sunday
		{ fecha: '2024-05-11', fuente: 'paralelo', promedio: 39 }, // Saturday
		{ fecha: '2024-05-10', fuente: 'paralelo', promedio: 39.5 },
		{ fecha: '2024-03-15', fuente: 'oficial', promedio: 36 }, // two months back: kept
		{ fecha: '2024-03-14', fuente: 'oficial', promedio: 35.9 }, // older: dropped
		{ fecha: '2024-05-16', fuente: 'oficial', promedio: 37 }, // tomorrow: dropped
		{ fecha: '2024-05-13', fuente: 'otro', promedio: 50 },
		{ fecha: '2024-05-13', fuente: 'oficial', promedio: 0 },
		{ fecha: '2024-05-13', fuente: 'oficial', promedio: '36' },
		{ fecha: 'ayer', fuente: 'oficial', promedio: 36 },
		null,
		'x'
	];
	const euros = [
		{ fecha: '2024-05-15', fuente: 'oficial', promedio: 39.8 },
		{ fecha: '2024-05-10', fuente: 'paralelo', promedio: 41 }
	];

	it('merges by date, Monday to Friday, two months back to today, newest first', () => {
		expect(mergePastDays(dolares, euros, now)).toEqual([
			{ fecha: '2024-05-15', oficial: 36.5, paralelo: 40, euro: 39.8 },
			{ fecha: '2024-05-14', oficial: 36.4 },
			{ fecha: '2024-05-10', paralelo: 39.5 },
			{ fecha: '2024-03-15', oficial: 36 }
		]);
	});

	it.each([
		[null, null],
		[{ error: 'no' }, 'x'],
		[[], []]
	])('an answer that is not a list (%j, %j) gives no days', (d, e) => {
		expect(mergePastDays(d, e, now)).toEqual([]);
	});

	it.each([
		['2024-05-15', 'Hoy'],
		['2024-05-14', '14/05/2024'],
		['2023-12-01', '01/12/2023']
	])('label of %s is %s', (fecha, label) => {
		expect(dayLabel(fecha, now)).toBe(label);
	});

	it('today is not a past day; an earlier one is', () => {
		const days = mergePastDays(dolares, euros, now);
		expect(selectedPastDay(days, 0, now)).toBeNull();
		expect(selectedPastDay(days, 1, now)?.fecha).toBe('2024-05-14');
		expect(selectedPastDay([], 0, now)).toBeNull();
	});
});
