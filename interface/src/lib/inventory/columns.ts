// Which columns the product table shows, in which order, under which headers.
import type { ColumnConfig, CustomColumn, CustomColumnType } from '$lib/core/api';

export const PRESET_COLUMNS = [
	'qr',
	'nombre',
	'categoria',
	'caracteristicas',
	'stock',
	'precio',
	'imagen'
] as const;
export type PresetColumn = (typeof PRESET_COLUMNS)[number];

/** `nombre` and `precio` always show. */
export const HIDEABLE_COLUMNS: readonly PresetColumn[] = [
	'categoria',
	'caracteristicas',
	'stock',
	'imagen',
	'qr'
];

export const CUSTOM_COLUMN_TYPES: readonly { value: CustomColumnType; label: string }[] = [
	{ value: 'string', label: 'Texto' },
	{ value: 'number', label: 'Número' },
	{ value: 'date', label: 'Fecha' },
	{ value: 'url', label: 'URL/Enlace' },
	{ value: 'qr_code', label: 'Código QR' },
	{ value: 'barcode', label: 'Código de Barras' }
];

export const isPresetColumn = (key: string): key is PresetColumn =>
	(PRESET_COLUMNS as readonly string[]).includes(key);

const isHideable = (key: string) => (HIDEABLE_COLUMNS as readonly string[]).includes(key);

const isCustomType = (type: unknown): type is CustomColumnType =>
	CUSTOM_COLUMN_TYPES.some((t) => t.value === type);

/**
 * The configuration as the table uses it: every preset exactly once (ones an older record lacks
 * go last, in the default order), only hideable presets hidden, custom columns with a name.
 */
export function columnConfigOf(raw: Partial<ColumnConfig> | null | undefined): ColumnConfig {
	const listed = (raw?.column_order ?? []).filter(isPresetColumn);
	const order = [...new Set([...listed, ...PRESET_COLUMNS])];
	const custom: CustomColumn[] = (raw?.custom_columns ?? [])
		.filter((c) => typeof c?.name === 'string' && c.name !== '')
		.map((c) => ({ name: c.name, type: isCustomType(c.type) ? c.type : 'string' }));
	return {
		column_order: order,
		hidden_columns: [...new Set((raw?.hidden_columns ?? []).filter(isHideable))],
		custom_columns: custom
	};
}

const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** A column's header in the product table. */
export function headerLabel(key: string): string {
	if (key === 'qr') return 'QRs';
	if (key === 'nombre') return 'Nombre';
	if (key === 'categoria') return 'Categoría';
	return capitalised(key);
}

const RESTAURANT_LABELS: Partial<Record<PresetColumn, string>> = {
	caracteristicas: 'Etiquetas / Alérgenos',
	stock: 'Disponibilidad / Stock',
	precio: 'Precio de Venta',
	categoria: 'Categoría',
	imagen: 'Imagen / Foto'
};

/** A preset's name on the column configuration screen. */
export function presetLabel(key: PresetColumn, restaurant: boolean): string {
	if (key === 'qr') return 'QRs';
	return (restaurant && RESTAURANT_LABELS[key]) || capitalised(key);
}

export type TableColumn =
	| { kind: 'preset'; key: PresetColumn; label: string }
	| { kind: 'custom'; key: string; type: CustomColumnType; label: string };

/** The table's data columns: visible presets in order (no stock without inventory), then custom ones. */
export function tableColumns(config: ColumnConfig, noInventory: boolean): TableColumn[] {
	const presets = config.column_order
		.filter(isPresetColumn)
		.filter((key) => !config.hidden_columns.includes(key))
		.filter((key) => !(noInventory && key === 'stock'))
		.map((key): TableColumn => ({ kind: 'preset', key, label: headerLabel(key) }));
	const custom = config.custom_columns.map((c): TableColumn => ({
		kind: 'custom',
		key: c.name,
		type: c.type,
		label: headerLabel(c.name)
	}));
	return [...presets, ...custom];
}
