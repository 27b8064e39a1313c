import { describe, expect, it } from 'vitest';
import type { KindSource } from '../session';
import { keyCaps } from './key-caps';
import { pageArea } from './page-area';
import {
	GENERAL_SHORTCUTS,
	isTypingTarget,
	shortcutsActive,
	shortcutsPanelOffered,
	shortcutTarget
} from './shortcuts';
import { ShortcutsPanelState } from './shortcuts-panel.svelte';

const SHOP = { organization: { _id: 'o', subscription_plan: 'starter' } };
const FOOD = { organization: { _id: 'o', subscription_plan: 'food_chain' } };
const PRO = { organization: { _id: 'o', subscription_plan: 'pro' } };

const press = (key: string, mods: Partial<Record<'ctrl' | 'meta' | 'shift' | 'alt', boolean>>) => ({
	key,
	ctrlKey: mods.ctrl ?? false,
	metaKey: mods.meta ?? false,
	shiftKey: mods.shift ?? false,
	altKey: mods.alt ?? false
});

describe('keyboard shortcuts', () => {
	it.each([
		['k', { ctrl: true }, SHOP, '/inventario/buscar'],
		['K', { meta: true }, SHOP, '/inventario/buscar'],
		['V', { ctrl: true, shift: true }, SHOP, '/ventas/nueva'],
		['P', { meta: true, shift: true }, SHOP, '/inventario/nuevo'],
		['h', { ctrl: true }, FOOD, '/home'],
		['i', { ctrl: true }, SHOP, '/inventario'],
		['i', { ctrl: true }, FOOD, '/inventario'],
		['i', { ctrl: true }, PRO, '/almacenes'],
		['m', { ctrl: true }, FOOD, '/food/mesas'],
		['m', { ctrl: true }, SHOP, '/ventas'],
		[',', { ctrl: true }, FOOD, '/food/configuracion'],
		[',', { meta: true }, PRO, '/ventas/configuracion'],
		['k', {}, SHOP, null],
		['k', { shift: true }, SHOP, null],
		['k', { ctrl: true, alt: true }, SHOP, null],
		['x', { ctrl: true, shift: true }, SHOP, null],
		['c', { ctrl: true }, SHOP, null]
	] as const)('%s with %o in %o → %s', (key, mods, org, target) =>
		expect(shortcutTarget(press(key, mods), org)).toBe(target)
	);

	it.each([
		['<input>', true],
		['<textarea></textarea>', true],
		['<select></select>', true],
		['<div contenteditable="true"></div>', true],
		['<button type="button"></button>', false],
		['<div></div>', false]
	])('a key press in %s belongs to the field: %s', (html, typing) => {
		const holder = document.createElement('div');
		holder.innerHTML = html;
		const element = holder.firstElementChild as HTMLElement;
		// jsdom does not derive isContentEditable from the attribute.
		if (element.hasAttribute('contenteditable'))
			Object.defineProperty(element, 'isContentEditable', { value: true });
		expect(isTypingTarget(element)).toBe(typing);
	});

	const area = (address: string) => pageArea(new URL(address, 'https://app.negova.test'));
	it.each([
		['/ventas/nueva', true, PRO, [true, true]],
		['/ventas/nueva', false, PRO, [false, false]],
		['/auth/login', true, PRO, [true, false]],
		['/catalogo/tienda', true, PRO, [false, false]],
		['https://tienda.catalogo.negova.test/', true, PRO, [false, false]],
		['/horario/abc', true, PRO, [false, false]],
		['/horario-negocio/abc', true, PRO, [false, false]],
		['/pits/ordenes', true, PRO, [false, false]],
		['/finance', true, PRO, [true, false]],
		['/home', true, { modules: ['taller'] }, [true, false]],
		['/home', true, { modules: ['finance'] }, [true, false]],
		['/horarios', true, PRO, [true, true]]
	] as [string, boolean, KindSource, boolean[]][])(
		'on %s (signed in %s, %o): keys, panel = %o',
		(address, signedIn, org, expected) =>
			expect([
				shortcutsActive(signedIn, area(address)),
				shortcutsPanelOffered(signedIn, area(address), org)
			]).toEqual(expected)
	);
});

describe('key caps', () => {
	it.each([
		['Ctrl + K', [['Ctrl', 'K']]],
		['Ctrl + Shift + V', [['Ctrl', 'Shift', 'V']]],
		[
			'Ctrl + + o Ctrl + -',
			[
				['Ctrl', '+'],
				['Ctrl', '-']
			]
		],
		['F2 / F3', [['F2'], ['F3']]],
		['Ctrl + A / B', [['Ctrl', 'A / B']]],
		['Esc', [['Esc']]]
	])('%s is drawn as %o', (combo, caps) => expect(keyCaps(combo)).toEqual(caps));

	it('every general row draws as keys', () => {
		for (const item of GENERAL_SHORTCUTS.items)
			expect(keyCaps(item.combo ?? '').flat().length).toBeGreaterThan(1);
	});
});

describe('the contextual section', () => {
	it('a screen adds one section and takes away only its own', () => {
		const panel = new ShortcutsPanelState();
		const first = { title: 'Venta', items: [{ combo: 'F2', label: 'Cobrar' }] };
		const second = { title: 'Mesas', items: [] };
		const removeFirst = panel.register(first);
		expect(panel.contextual).toBe(first);
		const removeSecond = panel.register(second);
		removeFirst();
		expect(panel.contextual).toBe(second);
		removeSecond();
		expect(panel.contextual).toBeNull();
	});
});
