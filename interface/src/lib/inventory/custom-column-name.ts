// Names of the organization's own columns: each becomes a top-level field of every product, so
// it must not collide with a field the product record already has.
import { isPresetColumn } from './columns';

/** Every field of the product record, the service's own bookkeeping included. */
export const PRODUCT_FIELDS: readonly string[] = [
	'_id',
	'id',
	'org_id',
	'organization_id',
	'user_id',
	'created_at',
	'updated_at',
	'nombre',
	'categoria',
	'subcategoria',
	'categoria_id',
	'warehouse_id',
	'caracteristicas',
	'unidad_base',
	'tipo_preparacion',
	'estacion_id',
	'en_menu',
	'ventas_count',
	'stock',
	'stock_minimo',
	'sold_by_weight',
	'weight_unit',
	'availability_mode',
	'precio',
	'precio_usd',
	'precio_bs',
	'costo',
	'costo_usd',
	'costo_bs',
	'costo_presentacion_usd',
	'costo_presentacion_bs',
	'tipo_fiscal',
	'alicuota_iva',
	'presentaciones',
	'precios_adicionales',
	'proveedor',
	'fecha_compra',
	'variantes',
	'variante_dimensiones',
	'modificadores',
	'catalog_visible',
	'featured',
	'catalog_description',
	'imagen',
	'imagenes',
	'photo_attribution',
	'barcode',
	'sku',
	'codigo',
	'codigo_barra'
];

const ALLOWED = /^[a-z0-9_]+$/;

/** Names are lower case as typed. */
export const typedColumnName = (text: string): string => text.toLowerCase();

/**
 * Why `name` cannot be a custom column, or null when it can (an empty name is left alone).
 * `others` are the names of the other custom columns.
 */
export function customColumnError(name: string, others: readonly string[]): string | null {
	if (name === '') return null;
	if (!ALLOWED.test(name)) return `"${name}" solo puede tener letras minúsculas, números y _`;
	if (PRODUCT_FIELDS.includes(name)) return `"${name}" es un nombre reservado`;
	if (isPresetColumn(name)) return `"${name}" ya es una columna preestablecida`;
	if (others.includes(name)) return `"${name}" ya está en uso`;
	return null;
}
