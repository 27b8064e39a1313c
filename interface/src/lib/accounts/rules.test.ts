import { describe, expect, it } from 'vitest';
import { isValidName, sanitizeName, titleCaseName } from './name-rule';
import { changeStrengthLabel, passwordScore, resetStrengthLabel } from './password-strength';
import { isValidReferral, normaliseReferral } from './referral';
import { safeNextPath } from './next-path';
import { withEmailDomain } from '$lib/core/email-domains';
import { ApiError } from '$lib/core/api';
import {
	canSubmitRegistration,
	isInvitationSignIn,
	registrationBody,
	type RegistrationForm
} from './registration';

describe('the name field', () => {
	it.each([
		['María José', 'María José'],
		['Ana3 <b>', 'Ana b'],
		["O'Neil-Peña", "O'Neil-Peña"],
		['x'.repeat(60), 'x'.repeat(50)]
	])('keeps only letters while typing: %s', (typed, kept) => {
		expect(sanitizeName(typed)).toBe(kept);
	});

	it.each([
		['Luis', true],
		['   ', false],
		['Luis2', false],
		['Ñandú Güiro', true]
	])('valid %s → %s', (name, valid) => expect(isValidName(name)).toBe(valid));

	it.each([
		['mARÍA  josé pérez-gómez', 'María José Pérez-Gómez'],
		['  ana ', 'Ana'],
		['ÁLVARO de la cruz', 'Álvaro De La Cruz']
	])('title-cases %s', (raw, cased) => expect(titleCaseName(raw)).toBe(cased));
});

describe('password strength', () => {
	it.each([
		['', 0, 'Contraseña débil', 'Ingresa tu nueva contraseña'],
		['abcdefgh1', 3, 'Contraseña media', 'Contraseña media'],
		['Abcdefgh1', 4, 'Contraseña media', 'Contraseña buena'],
		['Abcdefgh1!', 5, 'Contraseña fuerte', 'Contraseña fuerte'],
		['ab', 1, 'Contraseña débil', 'Contraseña débil'],
		['abc{}', 2, 'Contraseña débil', 'Contraseña débil']
	])('%s scores %i', (password, score, reset, change) => {
		expect(passwordScore(password)).toBe(score);
		expect(resetStrengthLabel(score)).toBe(reset);
		expect(changeStrengthLabel(password)).toBe(change);
	});
});

describe('referral codes', () => {
	it.each([
		['abcd2345', true],
		['ABCD2341', false],
		['ABCD2340', false],
		['ABCI2345', false],
		['ABCD234', false],
		['ABCD23456', false]
	])('%s valid: %s', (raw, valid) => expect(isValidReferral(normaliseReferral(raw))).toBe(valid));
});

describe('the next parameter', () => {
	it.each([
		['/inventario', '/inventario'],
		['/ventas/nueva?warehouse_id=a#x', '/ventas/nueva?warehouse_id=a#x'],
		['/home', '/home'],
		['//evil.example', null],
		['/\\evil.example', null],
		['\\\\evil.example', null],
		['https://evil.example/x', null],
		['javascript:alert(1)', null],
		['inventario', null],
		['/\t/evil.example', null],
		['', null],
		[null, null]
	])('%s → %s', (raw, safe) => expect(safeNextPath(raw)).toBe(safe));
});

describe('e-mail domain button', () => {
	it.each([
		['ana', 'ana@gmail.com'],
		['ana@hot', 'ana@gmail.com'],
		['', '@gmail.com']
	])('%s → %s', (typed, result) => expect(withEmailDomain(typed, 'gmail.com')).toBe(result));
});

describe('the sign-up form', () => {
	const form: RegistrationForm = {
		name: 'luis  pérez-gómez',
		email: ' Luis@Example.com ',
		prefix: '0414',
		number: '1234567',
		password: 'abcdefgh1',
		plan: 'food',
		invitationToken: null,
		referral: 'ABCD2345'
	};

	it.each([
		{ change: {}, enabled: false },
		{ change: { password: 'Abcdefgh1' }, enabled: true },
		{ change: { password: 'Abcdefgh1', name: 'Luis2' }, enabled: false },
		{ change: { password: 'Abcdefgh1', email: ' ' }, enabled: false },
		{ change: { password: 'Abcdefgh1', number: '123456' }, enabled: false }
	])('submit enabled $enabled for $change', ({ change, enabled }) => {
		expect(canSubmitRegistration({ ...form, ...change })).toBe(enabled);
	});

	it('sends the title-cased name, the joined phone and only a valid referral', () => {
		expect(registrationBody(form)).toEqual({
			first_name: 'Luis Pérez-Gómez',
			email: 'luis@example.com',
			phone: '04141234567',
			password: 'abcdefgh1',
			selected_plan: 'food',
			billing_cycle: 'monthly',
			referral_code: 'ABCD2345'
		});
		const invited = registrationBody({ ...form, referral: 'ABCD2340', invitationToken: 't1' });
		expect(invited.referral_code).toBeUndefined();
		expect(invited.invitation_token).toBe('t1');
	});

	it.each([
		[new ApiError(409, 'Ya tienes una cuenta…', { reason: 'invitation_sign_in' }), true],
		[new ApiError(409, 'Ya existe', { reason: 'email_taken' }), false],
		[new ApiError(409, 'Ya existe'), false],
		[new ApiError(403, 'No', { reason: 'invitation_sign_in' }), false],
		[new Error('invitation_sign_in'), false]
	])('%s sends the person to sign in: %s', (failure, signIn) => {
		expect(isInvitationSignIn(failure)).toBe(signIn);
	});
});
