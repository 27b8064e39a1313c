import { isValidName, titleCaseName } from './name-rule';
import { MIN_PASSWORD_SCORE, passwordScore } from './password-strength';
import { isValidReferral } from './referral';
import { ApiError, type RegisterBody } from '$lib/core/api';

export const PHONE_PREFIXES = ['0412', '0422', '0414', '0424', '0416', '0426'] as const;
export type PhonePrefix = (typeof PHONE_PREFIXES)[number];

/** The kinds of business offered; the value is the plan the service starts the account on. */
export const BUSINESS_KINDS = [
	{ plan: 'starter', label: 'inventario y ventas' },
	{ plan: 'food', label: 'negocio de comida' }
] as const;
export type BusinessPlan = (typeof BUSINESS_KINDS)[number]['plan'];

export const BILLING_CYCLE = 'monthly';

export interface RegistrationForm {
	name: string;
	email: string;
	prefix: PhonePrefix;
	number: string;
	password: string;
	plan: BusinessPlan;
	invitationToken: string | null;
	referral: string;
}

export const onlyDigits = (typed: string, max: number) => typed.replace(/\D/g, '').slice(0, max);

export function canSubmitRegistration(form: RegistrationForm): boolean {
	return (
		passwordScore(form.password) >= MIN_PASSWORD_SCORE &&
		isValidName(form.name) &&
		form.email.trim() !== '' &&
		form.number.length === 7
	);
}

/** The body of `POST /auth/register`. */
export function registrationBody(form: RegistrationForm): RegisterBody {
	const body: RegisterBody = {
		first_name: titleCaseName(form.name),
		email: form.email.trim().toLowerCase(),
		phone: form.prefix + form.number,
		password: form.password,
		selected_plan: form.plan,
		billing_cycle: BILLING_CYCLE
	};
	if (form.invitationToken) body.invitation_token = form.invitationToken;
	if (isValidReferral(form.referral)) body.referral_code = form.referral;
	return body;
}

/** The invited address already has an account: the invitation is accepted after signing in. */
export function isInvitationSignIn(failure: unknown): boolean {
	if (!(failure instanceof ApiError) || failure.status !== 409) return false;
	return (failure.data as { reason?: unknown } | null | undefined)?.reason === 'invitation_sign_in';
}
