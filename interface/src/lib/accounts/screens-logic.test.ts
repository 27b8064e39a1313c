import { describe, expect, it } from 'vitest';
import { ApiError } from '$lib/core/api';
import { passkeyLastUse, sessionActivity } from './relative-time';
import { welcomeLine, welcomeTargetFromQuery, welcomeTargetFromSession } from './welcome';
import { afterSignInPath, signInRefusal, welcomeAfterSignIn, UNREACHABLE_TEXT } from './sign-in';
import { base64urlToBytes, bytesToBase64url } from './base64url';
import { isSectionLocked } from './employee-mode';
import { typedEmailCode } from './email-code';

const now = new Date('2025-03-20T15:00:00Z');
const ago = (ms: number) => new Date(now.getTime() - ms).toISOString();
const MIN = 60_000;
const DAY = 1440 * MIN;

describe('relative times', () => {
	it.each([
		[undefined, 'Nunca utilizada'],
		[ago(3 * 60 * MIN), 'Hoy'],
		[ago(DAY + MIN), 'Ayer'],
		[ago(6 * DAY), 'Hace 6 días'],
		[ago(8 * DAY), 'Hace 1 semana'],
		[ago(29 * DAY), 'Hace 4 semanas'],
		[ago(45 * DAY), '3 de febrero de 2025']
	])('passkey last use %s → %s', (stamp, text) => expect(passkeyLastUse(stamp, now)).toBe(text));

	it.each([
		[ago(30_000), 'Hace unos momentos'],
		[ago(5 * MIN), 'Hace 5 min'],
		[ago(60 * MIN), 'Hace 1 hora'],
		[ago(23 * 60 * MIN), 'Hace 23 horas'],
		[ago(DAY), 'Ayer'],
		[ago(3 * DAY), 'Hace 3 días'],
		[ago(10 * DAY), '10 de marzo de 2025'],
		[null, 'Desconocido']
	])('session activity %s → %s', (stamp, text) => expect(sessionActivity(stamp, now)).toBe(text));
});

describe('the welcome screen', () => {
	const q = (mode: string, role = '', orgName = '') => ({ name: 'Ana', mode, role, orgName });
	it.each([
		[
			q('invite', 'cajero', 'Pizzería'),
			'Te has unido a Pizzería como Cajero. Abriendo el punto de venta…',
			'/food/mesas'
		],
		[
			q('invite', 'mesero'),
			'Te has unido a la organización como Mesero. Abriendo el plano de mesas…',
			'/food/mesas'
		],
		[q('invite', 'cocina', 'P'), 'Te has unido a P. Abriendo la vista de cocina…', '/food/cocina'],
		[
			q('invite', 'admin', 'Tienda'),
			'Te has unido exitosamente a Tienda. Preparando tu espacio de trabajo…',
			null
		],
		[
			q('invite', 'admin'),
			'Te has unido exitosamente a la organización. Espera unos segundos…',
			null
		],
		[q('finance'), 'Tu cuenta de Negova Finance está lista. Espera unos segundos…', '/finance'],
		[q('pits'), 'Tu cuenta está lista. Espera unos segundos…', '/pits'],
		[
			q('invite', 'medico'),
			'Te has unido exitosamente a la organización. Espera unos segundos…',
			'/med'
		]
	])('%o', (query, line, target) => {
		expect(welcomeLine(query)).toBe(line);
		expect(welcomeTargetFromQuery(query)).toBe(target);
	});

	it.each([
		[{ role: 'CAJERO' }, '/food/mesas'],
		[{ role: 'cocina' }, '/food/cocina'],
		[{ role: 'owner', organization: { _id: 'o', tipo: 'taller' } }, '/pits'],
		[{ role: 'employee', modules: ['food'] }, '/food/mesas'],
		[{ role: 'owner', modules: ['food'] }, '/home'],
		[{}, '/home']
	])('from the session %o → %s', (me, target) => expect(welcomeTargetFromSession(me)).toBe(target));
});

describe('after sign-in', () => {
	it.each([
		['/home', { role: 'mesero' }, '/food/mesas'],
		['/inventario', { role: 'mesero' }, '/inventario'],
		['//evil.example', { role: 'owner' }, '/home'],
		[null, { role: 'owner', organization: { _id: 'o', subscription_plan: 'medico' } }, '/med']
	])('next %s for %o → %s', (next, me, target) => expect(afterSignInPath(next, me)).toBe(target));

	it.each([
		[
			{ next: 'welcome_finance', name: 'ana maría' },
			'/auth/bienvenidx?name=Ana+Mar%C3%ADa&mode=finance'
		],
		[{ next: 'welcome_pits', welcome_mode: 'pits' }, '/auth/bienvenidx?name=Luis&mode=pits'],
		[{ next: '/home' }, null],
		[{}, null]
	])('welcome step of %o → %s', (data, href) =>
		expect(welcomeAfterSignIn(data, { user: { first_name: 'luis' } })).toBe(href)
	);

	it.each([
		[
			new ApiError(401, 'Credenciales incorrectas'),
			{ kind: 'message', message: 'Credenciales incorrectas' }
		],
		[new ApiError(403, 'Debes verificar tu correo'), { kind: 'unverified' }],
		[
			new ApiError(403, 'Debes Verificar', { reason: 'blocked' }),
			{ kind: 'message', message: 'Debes Verificar' }
		],
		[
			new Error('No se pudo conectar con el servicio'),
			{ kind: 'message', message: UNREACHABLE_TEXT }
		],
		[new ApiError(429, ''), { kind: 'message', message: 'Credenciales incorrectas' }]
	])('refusal %s', (error, refusal) => expect(signInRefusal(error)).toEqual(refusal));
});

it('base64url round-trips every byte value without padding', () => {
	const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
	const text = bytesToBase64url(bytes);
	expect(text).not.toMatch(/[+/=]/);
	expect([...base64urlToBytes(text)]).toEqual([...bytes]);
});

describe('employee-mode lock', () => {
	const at = new Date('2025-03-20T15:00:00Z');
	const base = { employee_mode: true, employee_mode_options: ['inventario', 'clientes'] };
	it.each([
		[{ ...base, unlocked_until: '2025-03-20T14:59:00Z' }, 'inventario', true],
		[{ ...base, unlocked_until: '2025-03-20T15:01:00Z' }, 'inventario', false],
		[{ ...base }, 'clientes', true],
		[{ ...base }, 'home', false],
		[{ employee_mode: true }, 'inventario', true],
		[{ employee_mode: true }, 'clientes', false],
		[{ ...base, employee_mode: false }, 'inventario', false],
		[{ ...base, unlocked_until: 'no es fecha' }, 'inventario', true]
	] as const)('%o %s locked: %s', (status, section, locked) =>
		expect(isSectionLocked(status, section, at)).toBe(locked)
	);
});

describe('a code received by e-mail', () => {
	it.each([
		['123456', '123456'],
		['12 34 56', '123456'],
		[' 123456 ', '123456'],
		['12345', null],
		['1234567', null]
	])('%j reads as %j', (typed, code) => expect(typedEmailCode(typed)).toBe(code));
});
