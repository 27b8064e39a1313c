import { describe, expect, it } from 'vitest';
import { defaultAppearance, iconKeyOf, WAREHOUSE_COLORS, WAREHOUSE_ICONS } from './appearance';

const colors = WAREHOUSE_COLORS.map((c) => c.value);
const icons = WAREHOUSE_ICONS.map((i) => i.value);

describe('the palette and the icons', () => {
	it('are offered in their fixed order, with their labels', () => {
		expect(WAREHOUSE_COLORS.map((c) => `${c.value} ${c.label}`)).toEqual([
			'#1ec6b6 Teal',
			'#ff5b64 Coral',
			'#6c63ff Violeta',
			'#f59e0b Ámbar',
			'#10b981 Esmeralda',
			'#3b82f6 Azul',
			'#ec4899 Rosa',
			'#8b5cf6 Púrpura',
			'#ef4444 Rojo'
		]);
		expect(WAREHOUSE_ICONS.map((i) => `${i.value} ${i.label}`)).toEqual([
			'store Tienda',
			'archive Archivo',
			'layers Niveles',
			'grid Grid',
			'truck Camión',
			'snowflake Frío',
			'flask Lab',
			'star Estrella',
			'map-pin Sucursal',
			'zap Depósito',
			'shield Seguro'
		]);
	});

	it.each([
		['truck', 'truck'],
		['box', 'store'],
		[undefined, 'store'],
		['', 'store'],
		['cohete', 'store']
	])('a stored icon %j is drawn and edited as %s', (stored, shown) => {
		expect(iconKeyOf(stored)).toBe(shown);
	});
});

describe('the colour and icon of a new warehouse', () => {
	const every = (n: number, pick: (i: number) => { color?: string; icon?: string }) =>
		Array.from({ length: n }, (_, i) => pick(i));

	it.each([
		{ case: 'the first warehouse', existing: [], color: '#1ec6b6', icon: 'store' },
		{
			case: 'the first unused of each',
			existing: [
				{ color: '#1ec6b6', icon: 'store' },
				{ color: '#6c63ff', icon: 'archive' }
			],
			color: '#ff5b64',
			icon: 'layers'
		},
		{
			case: 'a missing colour counts as Teal, box and none as the store',
			existing: [{ icon: 'box' }, { color: '' }],
			color: '#ff5b64',
			icon: 'archive'
		},
		{
			case: 'colours compare in lower case',
			existing: [{ color: '#1EC6B6', icon: 'store' }],
			color: '#ff5b64',
			icon: 'archive'
		},
		{
			case: 'nine warehouses using every colour: index 9 mod 9, Teal',
			existing: every(9, (i) => ({ color: colors[i], icon: 'store' })),
			color: '#1ec6b6',
			icon: 'archive'
		},
		{
			case: 'ten warehouses using every colour: index 10 mod 9, Coral',
			existing: every(10, (i) => ({ color: colors[i % 9], icon: icons[i] })),
			color: '#ff5b64',
			icon: 'shield'
		},
		{
			case: 'twelve warehouses using every icon: index 12 mod 11, Archivo (and 12 mod 9, Ámbar)',
			existing: every(12, (i) => ({ color: colors[i % 9], icon: icons[i % 11] })),
			color: '#f59e0b',
			icon: 'archive'
		}
	])('$case', ({ existing, color, icon }) => {
		expect(defaultAppearance(existing)).toEqual({ color, icon });
	});
});
