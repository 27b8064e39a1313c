import {
	isPersonalFinance,
	isRestaurant,
	isSmallShop,
	isWorkshop,
	type KindSource
} from '../session';
import type { PageArea } from './page-area';

/** One row of the shortcuts panel: a `combo` text to draw as key caps, or the caps themselves. */
export interface ShortcutItem {
	label: string;
	combo?: string;
	tokens?: string[];
}

export interface ShortcutSection {
	title: string;
	items: ShortcutItem[];
}

export const GENERAL_SHORTCUTS: ShortcutSection = {
	title: 'General',
	items: [
		{ combo: 'Ctrl + K', label: 'Buscar producto' },
		{ combo: 'Ctrl + Shift + V', label: 'Nueva venta' },
		{ combo: 'Ctrl + Shift + P', label: 'Nuevo producto' },
		{ combo: 'Ctrl + H', label: 'Ir a Home' },
		{ combo: 'Ctrl + I', label: 'Ir a Inventario / Almacenes / Menú' },
		{ combo: 'Ctrl + M', label: 'Ir a Ventas / Mesas' },
		{ combo: 'Ctrl + ,', label: 'Configuración de ventas' },
		{ combo: 'Alt + ←', label: 'Volver a la vista anterior' },
		{ combo: 'Ctrl + + o Ctrl + -', label: 'Zoom (acercar / alejar)' }
	]
};

export interface KeyPress {
	key: string;
	ctrlKey: boolean;
	metaKey: boolean;
	shiftKey: boolean;
	altKey: boolean;
}

/** Where a key combination leads for this organization, or null when it is not a shortcut. */
export function shortcutTarget(press: KeyPress, org: KindSource): string | null {
	if (!(press.ctrlKey || press.metaKey) || press.altKey) return null;
	const key = press.key.toLowerCase();
	const restaurant = isRestaurant(org);
	if (press.shiftKey) {
		if (key === 'v') return '/ventas/nueva';
		if (key === 'p') return '/inventario/nuevo';
		return null;
	}
	switch (key) {
		case 'k':
			return '/inventario/buscar';
		case 'h':
			return '/home';
		case 'i':
			return isSmallShop(org) || restaurant ? '/inventario' : '/almacenes';
		case 'm':
			return restaurant ? '/food/mesas' : '/ventas';
		case ',':
			return restaurant ? '/food/configuracion' : '/ventas/configuracion';
		default:
			return null;
	}
}

/** Typing in a field keeps every key for the field. */
export function isTypingTarget(target: EventTarget | null): boolean {
	if (!(target instanceof HTMLElement)) return false;
	return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

/** The shortcuts work for a signed-in person outside the public and workshop screens. */
export const shortcutsActive = (signedIn: boolean, area: PageArea): boolean =>
	signedIn && !area.catalogue && !area.schedule && !area.workshop;

/** The panel's button is offered on the business screens of shops, restaurants and clinics. */
export const shortcutsPanelOffered = (signedIn: boolean, area: PageArea, org: KindSource) =>
	shortcutsActive(signedIn, area) &&
	!area.auth &&
	!area.finance &&
	!isWorkshop(org) &&
	!isPersonalFinance(org);
