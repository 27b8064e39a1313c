import { describe, expect, it } from 'vitest';
import { countdownText, MANUAL_WAIT_HOURS, TEST_WAIT_HOURS, waitEnd } from './countdown';

const at = (iso: string) => Date.parse(iso);

describe('the wait after a run', () => {
	it.each([
		['a manual run', '2024-05-10T12:00:00Z', MANUAL_WAIT_HOURS, '2024-05-10T18:00:00Z'],
		['a test sync', '2024-05-10T12:00:00-04:00', TEST_WAIT_HOURS, '2024-05-11T04:00:00Z']
	])('ends %s hours after its stamp', (_what, stamp, hours, end) => {
		expect(waitEnd(stamp, hours)).toBe(at(end));
	});

	it.each([null, undefined, '', 'ayer'])('has no end without a readable stamp (%j)', (stamp) => {
		expect(waitEnd(stamp, MANUAL_WAIT_HOURS)).toBeNull();
	});
});

describe('the countdown text', () => {
	const end = at('2024-05-10T18:00:00Z');
	it.each([
		['just started', '2024-05-10T12:00:00Z', 'Disponible en 6h 0m'],
		['a second later', '2024-05-10T12:00:01Z', 'Disponible en 5h 59m'],
		['one hour left', '2024-05-10T17:00:00Z', 'Disponible en 1h 0m'],
		['under an hour', '2024-05-10T17:00:01Z', 'Disponible en 59m 59s'],
		['the last second', '2024-05-10T17:59:59.500Z', 'Disponible en 0m 1s'],
		['over', '2024-05-10T18:00:00Z', null],
		['long over', '2024-05-11T00:00:00Z', null]
	])('%s', (_when, now, text) => {
		expect(countdownText(end, at(now))).toBe(text);
	});

	it('shows nothing without a wait', () => {
		expect(countdownText(null, at('2024-05-10T12:00:00Z'))).toBeNull();
	});
});
