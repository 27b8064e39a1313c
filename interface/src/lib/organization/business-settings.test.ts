import { describe, expect, it } from 'vitest';
import { settingsBody, settingsFormOf } from './business-settings';
import { parseReminderDays } from './reminder-days';

describe('reminder days typed as text', () => {
	it.for([
		['15, treinta, 30', [15, 30]],
		['15,30,45', [15, 30, 45]],
		[' 7 ,, 14 ', [7, 14]],
		['', []],
		['quince', []],
		['-5, 2.5, 10', [10]]
	] as const)('%j → %j', ([text, days]) => {
		expect(parseReminderDays(text)).toEqual(days);
	});
});

describe('the business form', () => {
	const org = {
		name: 'Bodega Ana',
		auto_reminders_enabled: true,
		auto_reminders_days: [15, 30],
		auto_reminders_min_amount: 5
	};

	it('starts from the organization, with the defaults where it says nothing', () => {
		const form = settingsFormOf(org);
		expect(form).toMatchObject({
			timezone: 'America/Caracas',
			currency: 'USD',
			tipo_contribuyente: 'natural',
			auto_reminders_days: '15, 30',
			auto_reminders_min_amount: '5'
		});
	});

	it('sends the days as numbers and the amount as typed with a comma', () => {
		const form = {
			...settingsFormOf(org),
			auto_reminders_days: '15, treinta, 30',
			auto_reminders_min_amount: '12,50'
		};
		expect(settingsBody(form)).toMatchObject({
			body: { name: 'Bodega Ana', auto_reminders_days: [15, 30], auto_reminders_min_amount: 12.5 }
		});
	});

	it.for([
		{ change: { name: '  ' }, error: 'El nombre de la organización es obligatorio' },
		{
			change: { auto_reminders_min_amount: 'diez' },
			error: 'El monto mínimo de deuda debe ser un número mayor o igual a 0'
		},
		{
			change: { auto_reminders_min_amount: '-1' },
			error: 'El monto mínimo de deuda debe ser un número mayor o igual a 0'
		}
	])('refuses $change', ({ change, error }) => {
		expect(settingsBody({ ...settingsFormOf(org), ...change })).toEqual({ error });
	});
});
