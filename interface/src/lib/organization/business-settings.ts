import type { Payload } from '$lib/core/api';
import { parseTypedAmount } from '$lib/core/money';
import type { OrgRecord } from './organization-view';
import { parseReminderDays, reminderDaysText } from './reminder-days';

/** The 24 federal entities of Venezuela. */
export const FEDERAL_STATES = [
	'Amazonas',
	'Anzoátegui',
	'Apure',
	'Aragua',
	'Barinas',
	'Bolívar',
	'Carabobo',
	'Cojedes',
	'Delta Amacuro',
	'Distrito Capital',
	'Falcón',
	'Guárico',
	'La Guaira',
	'Lara',
	'Mérida',
	'Miranda',
	'Monagas',
	'Nueva Esparta',
	'Portuguesa',
	'Sucre',
	'Táchira',
	'Trujillo',
	'Yaracuy',
	'Zulia'
] as const;

export const TAXPAYER_TYPES = [
	{ value: 'natural', label: 'Persona Natural' },
	{ value: 'juridica', label: 'Persona Jurídica (Empresa)' }
] as const;

export const TIMEZONES = [{ value: 'America/Caracas', label: 'Caracas (UTC-4)' }] as const;

export const CURRENCIES = [
	{ value: 'USD', label: 'Dólar Americano (USD)' },
	{ value: 'VES', label: 'Bolívar Soberano (VES)' }
] as const;

/** The business tab's fields as typed; the days and the amount stay text until saved. */
export interface SettingsForm {
	name: string;
	description: string;
	timezone: string;
	currency: string;
	rif: string;
	tipo_contribuyente: string;
	direccion_fiscal: string;
	estado: string;
	telefono_oficial: string;
	logo_url: string;
	auto_reminders_enabled: boolean;
	auto_reminders_days: string;
	auto_reminders_min_amount: string;
}

export function settingsFormOf(org: OrgRecord): SettingsForm {
	return {
		name: org.name ?? '',
		description: org.description ?? '',
		timezone: org.timezone || 'America/Caracas',
		currency: org.currency || 'USD',
		rif: org.rif ?? '',
		tipo_contribuyente: org.tipo_contribuyente || 'natural',
		direccion_fiscal: org.direccion_fiscal ?? '',
		estado: org.estado ?? '',
		telefono_oficial: org.telefono_oficial ?? '',
		logo_url: org.logo_url ?? '',
		auto_reminders_enabled: org.auto_reminders_enabled ?? false,
		auto_reminders_days: reminderDaysText(org.auto_reminders_days),
		auto_reminders_min_amount: String(org.auto_reminders_min_amount ?? 0)
	};
}

/** The body of `updateSettings`, or the reason the form cannot be saved as typed. */
export function settingsBody(form: SettingsForm): { body: Payload } | { error: string } {
	const name = form.name.trim();
	if (!name) return { error: 'El nombre de la organización es obligatorio' };
	const minAmount = form.auto_reminders_min_amount.trim()
		? parseTypedAmount(form.auto_reminders_min_amount)
		: 0;
	if (minAmount === null || minAmount < 0) {
		return { error: 'El monto mínimo de deuda debe ser un número mayor o igual a 0' };
	}
	return {
		body: {
			name,
			description: form.description,
			timezone: form.timezone,
			currency: form.currency,
			rif: form.rif.trim(),
			tipo_contribuyente: form.tipo_contribuyente,
			direccion_fiscal: form.direccion_fiscal,
			estado: form.estado,
			telefono_oficial: form.telefono_oficial.trim(),
			logo_url: form.logo_url,
			auto_reminders_enabled: form.auto_reminders_enabled,
			auto_reminders_days: parseReminderDays(form.auto_reminders_days),
			auto_reminders_min_amount: minAmount
		}
	};
}
