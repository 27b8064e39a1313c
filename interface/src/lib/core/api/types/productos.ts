// Wire records of the product list and its column configuration, as the service sends them.
import type { Almacen } from './almacenes';
import type { Id } from './common';

export type TipoFiscal = 'exento' | 'gravado';
export type AvailabilityMode = 'stock' | 'unlimited' | 'on_demand' | 'service' | 'quote';
export type TipoPreparacion = 'cocina' | 'barra' | 'reventa';

export interface PrecioVolumen {
	cantidad_minima: number;
	precio_usd: number;
	precio_bs: number;
	etiqueta?: string;
}

/** A selling pack; the base one (`id` "unidad", factor 1) comes first. */
export interface Presentacion {
	id: string;
	nombre: string;
	factor: number;
	precio_usd: number;
	precio_bs: number;
	activa: boolean;
	barcode?: string;
	barcode_externo?: string;
	qr_interno?: string;
	/** Present only when the pack keeps its own count of sealed packs. */
	stock_propio?: number;
	precios_volumen?: PrecioVolumen[];
	costo_usd?: number;
	costo_bs?: number;
}

/** A sellable version with its own stock; null prices inherit the product's. */
export interface Variante {
	id: string;
	nombre: string;
	atributos: Record<string, string>;
	precio_usd: number | null;
	precio_bs: number | null;
	costo_usd?: number;
	costo_bs?: number;
	stock: number;
	barcode?: string;
	qr_interno?: string;
	activa: boolean;
}

export interface PrecioAdicional {
	id: string;
	nombre: string;
	precio_usd: number;
	precio_bs: number;
}

export interface OpcionModificador {
	nombre: string;
	precio_extra_usd: number;
	precio_extra_bs: number;
	precio_extra?: number;
	producto_asociado_id: Id | null;
	sub_modificadores?: GrupoModificador[];
}

export interface GrupoModificador {
	nombre: string;
	obligatorio: boolean;
	multiple: boolean;
	maximo_opciones: number | null;
	min_selecciones?: number;
	max_selecciones?: number;
	opciones: OpcionModificador[];
}

export interface PhotoAttribution {
	photographer: string;
	photographer_url: string;
}

/** Older answers carry the cost as a plain number or under `usd` instead of `$`. */
export type CostoWire = number | { $?: number; usd?: number; bs?: number };

/** A product as the service answers it; custom-column values are top-level text members. */
export interface Producto {
	/** Some special-purpose lists carry the identity as `id` instead. */
	_id?: Id;
	id?: Id;
	nombre: string;
	categoria?: string;
	subcategoria?: string;
	categoria_id?: string;
	warehouse_id?: Id | null;
	caracteristicas?: Record<string, string>;
	unidad_base?: string;
	tipo_preparacion?: TipoPreparacion;
	estacion_id?: string | null;
	en_menu?: boolean;
	ventas_count?: number;
	stock?: number | null;
	stock_minimo?: number | null;
	sold_by_weight?: boolean;
	weight_unit?: string;
	availability_mode?: AvailabilityMode;
	precio?: { usd?: number; bs?: number };
	precio_usd?: number;
	precio_bs?: number;
	costo?: CostoWire;
	costo_usd?: number;
	costo_bs?: number;
	costo_presentacion_usd?: number;
	costo_presentacion_bs?: number;
	tipo_fiscal?: TipoFiscal;
	alicuota_iva?: number;
	presentaciones?: Presentacion[];
	precios_adicionales?: PrecioAdicional[];
	proveedor?: string;
	fecha_compra?: string;
	variantes?: Variante[];
	variante_dimensiones?: string[] | null;
	modificadores?: GrupoModificador[] | null;
	catalog_visible?: boolean;
	featured?: boolean;
	catalog_description?: string;
	imagen?: string | null;
	imagenes?: string[];
	photo_attribution?: PhotoAttribution;
	barcode?: string;
	sku?: string;
	codigo?: string;
	codigo_barra?: string;
	created_at?: string;
	updated_at?: string;
	[member: string]: unknown;
}

export type CustomColumnType = 'string' | 'number' | 'date' | 'url' | 'qr_code' | 'barcode';

export interface CustomColumn {
	name: string;
	type: CustomColumnType;
}

/** The organization's product table: preset order, hidden presets, own columns after them. */
export interface ColumnConfig {
	column_order: string[];
	hidden_columns: string[];
	custom_columns: CustomColumn[];
}

/** `valor_inventario` of the product list, for the listed warehouse. */
export interface ValorInventario {
	usd: number;
	deuda_proveedores_usd: number;
	productos_con_stock: number;
	productos_sin_costo: number;
	productos_repetidos: number;
	compras_pendientes: number;
}

/** `data` of `GET /productos/`; some answers name the list `productos`. */
export interface ProductList {
	products?: Producto[];
	productos?: Producto[];
	warehouses?: Almacen[];
	column_config?: Partial<ColumnConfig> | null;
	selected_warehouse_id?: Id | null;
	name_warehouse?: string | null;
	valor_inventario?: ValorInventario | null;
}
