import { afterEach, describe, expect, it } from 'vitest';
import { readItem, STORAGE_KEYS } from '$lib/core/storage';
import { deviceKind, deviceSessionsOf, devicesHeading, hasOtherSessions } from './devices';
import {
	addPasskeyLabel,
	answerStatus,
	atPasskeyLimit,
	passkeyLimitNotice,
	passkeyShortId,
	rememberHasPasskey
} from './passkeys';
import { changeNeedsCode, durationText, qrImageOf, toggledSections } from './security';

describe('active sessions', () => {
	it.each([
		[1, 'Tienes 1 dispositivo conectado'],
		[0, 'Tienes 0 dispositivos conectados'],
		[3, 'Tienes 3 dispositivos conectados']
	])('%i sessions → %s', (n, text) => expect(devicesHeading(n)).toBe(text));

	it('offers "close the others" only when a non-current session exists', () => {
		const list = deviceSessionsOf([
			{ session_id: 'a', is_current: true },
			{ nothing: 1 },
			{ session_id: 'b' }
		]);
		expect(list.map((s) => s.session_id)).toEqual(['a', 'b']);
		expect(hasOtherSessions(list)).toBe(true);
		expect(hasOtherSessions(list.slice(0, 1))).toBe(false);
		expect(deviceSessionsOf({ not: 'a list' })).toEqual([]);
	});

	it.each([
		['mobile', 'phone'],
		['Phone', 'phone'],
		['tablet', 'tablet'],
		['desktop', 'computer'],
		[undefined, 'computer']
	])('a %s device is drawn as a %s', (type, kind) => expect(deviceKind(type)).toBe(kind));
});

describe('passkeys', () => {
	afterEach(() => rememberHasPasskey(false));

	it.each([
		[0, 5, false],
		[4, 5, false],
		[5, 5, true],
		[6, 5, true]
	])('%i of %i at the limit: %s', (count, limit, full) =>
		expect(atPasskeyLimit(count, limit)).toBe(full)
	);

	it('names the count, the limit and the shortened id', () => {
		expect(addPasskeyLabel(2, 5)).toBe(' Nueva Llave de Acceso (2/5)');
		expect(passkeyLimitNotice(5)).toBe(
			'Límite alcanzado (5/5). Elimina una llave para agregar otra.'
		);
		expect(passkeyShortId('AbCdEfGhIj')).toBe('AbCdEfG…');
	});

	it.each([
		[{ status: 'ok' }, 'ok'],
		[{ success: true, data: { status: 'deleted' } }, 'deleted'],
		[{ data: null }, undefined],
		[null, undefined]
	])('status of %j is %s', (answer, status) => expect(answerStatus(answer)).toBe(status));

	it('keeps has_passkey while one exists and drops it with the last', () => {
		rememberHasPasskey(true);
		expect(readItem(STORAGE_KEYS.hasPasskey)).toBe('true');
		rememberHasPasskey(false);
		expect(readItem(STORAGE_KEYS.hasPasskey)).toBeNull();
	});
});

describe('security settings', () => {
	it.each([
		[15, '15 minutos'],
		[30, '30 minutos'],
		[60, '1 hora'],
		[120, '2 horas'],
		[480, '8 horas']
	])('%i minutes read "%s"', (minutes, text) => expect(durationText(minutes)).toBe(text));

	const on = { employee_mode: true, employee_mode_options: ['inventario', 'clientes'] };
	const off = { ...on, employee_mode: false };
	it.each([
		['off: dropping a section', off, { sections: ['inventario'] }, false],
		['off: the duration', off, { duration: 30 }, false],
		['on: dropping a section', on, { sections: ['inventario'] }, true],
		['on: adding a section', on, { sections: ['inventario', 'clientes', 'home'] }, false],
		[
			'on: the default list, adding',
			{ employee_mode: true },
			{ sections: ['inventario', 'home'] },
			false
		],
		['on: the default list, emptied', { employee_mode: true }, { sections: [] }, true],
		['on: the duration', on, { duration: 30 }, true]
	])('%s needs the code: %s', (_name, status, change, needed) =>
		expect(changeNeedsCode(status, change)).toBe(needed)
	);

	it('keeps the sections in the order of the list, once each', () => {
		expect(toggledSections(['clientes'], 'inventario', true)).toEqual(['inventario', 'clientes']);
		expect(toggledSections(['inventario', 'home'], 'inventario', false)).toEqual(['home']);
		expect(toggledSections(['home'], 'home', true)).toEqual(['home']);
	});

	it.each([
		['data:image/png;base64,iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
		['javascript:alert(1)', null],
		['https://elsewhere.example/qr.png', null],
		[undefined, null]
	])('QR image %s → %s', (value, shown) => expect(qrImageOf(value)).toBe(shown));
});
