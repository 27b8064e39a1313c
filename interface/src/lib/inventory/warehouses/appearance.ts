// How a warehouse looks on its card: the palette, the icon keys and the pick for a new one.

export const WAREHOUSE_COLORS = [
	{ value: '#1ec6b6', label: 'Teal' },
	{ value: '#ff5b64', label: 'Coral' },
	{ value: '#6c63ff', label: 'Violeta' },
	{ value: '#f59e0b', label: 'Ámbar' },
	{ value: '#10b981', label: 'Esmeralda' },
	{ value: '#3b82f6', label: 'Azul' },
	{ value: '#ec4899', label: 'Rosa' },
	{ value: '#8b5cf6', label: 'Púrpura' },
	{ value: '#ef4444', label: 'Rojo' }
] as const;

export const WAREHOUSE_ICONS = [
	{ value: 'store', label: 'Tienda' },
	{ value: 'archive', label: 'Archivo' },
	{ value: 'layers', label: 'Niveles' },
	{ value: 'grid', label: 'Grid' },
	{ value: 'truck', label: 'Camión' },
	{ value: 'snowflake', label: 'Frío' },
	{ value: 'flask', label: 'Lab' },
	{ value: 'star', label: 'Estrella' },
	{ value: 'map-pin', label: 'Sucursal' },
	{ value: 'zap', label: 'Depósito' },
	{ value: 'shield', label: 'Seguro' }
] as const;

export type WarehouseIconKey = (typeof WAREHOUSE_ICONS)[number]['value'];

/** What the form shows until the existing warehouses are known. */
export const PRESET_APPEARANCE = { color: '#ff5b64', icon: 'archive' } as const;

// Records made before colours existed are drawn in the first colour of the palette.
const COLOR_WHEN_MISSING = '#1ec6b6';

/** The key an icon is drawn and edited as: `box`, none or an unknown key is the store. */
export function iconKeyOf(icon: string | null | undefined): WarehouseIconKey {
	return WAREHOUSE_ICONS.find((i) => i.value === icon)?.value ?? 'store';
}

interface Looks {
	color?: string | null;
	icon?: string | null;
}

/**
 * Colour and icon for a new warehouse: the first of each that no existing one uses, else the
 * entry at (number of warehouses) modulo the list's length.
 */
export function defaultAppearance(existing: readonly Looks[]): {
	color: string;
	icon: WarehouseIconKey;
} {
	const colors = new Set(existing.map((w) => (w.color || COLOR_WHEN_MISSING).toLowerCase()));
	const icons = new Set(existing.map((w) => iconKeyOf(w.icon)));
	const n = existing.length;
	return {
		color: (
			WAREHOUSE_COLORS.find((c) => !colors.has(c.value)) ??
			WAREHOUSE_COLORS[n % WAREHOUSE_COLORS.length]!
		).value,
		icon: (
			WAREHOUSE_ICONS.find((i) => !icons.has(i.value)) ??
			WAREHOUSE_ICONS[n % WAREHOUSE_ICONS.length]!
		).value
	};
}
