// Wire records of the warehouse screens and stock transfers, as the service sends and receives them.
import type { Id } from './common';

export interface Almacen {
	_id: Id;
	nombre: string;
	descripcion?: string;
	direccion?: string;
	/** Six-digit hexadecimal colour; older records may have none. */
	color?: string;
	/** Icon key; older records may say `box` or nothing. */
	icon?: string;
	is_default: boolean;
	product_count?: number;
	created_at?: string;
	updated_at?: string;
}

// Bodies are type aliases: the endpoint group takes any record of members.
/** What a create or update sends; `is_default` only when the person made it the main one. */
export type AlmacenBody = {
	nombre: string;
	descripcion: string;
	direccion: string;
	color: string;
	icon: string;
	is_default?: true;
};

/** `data` of `GET /almacenes/`. */
export interface AlmacenesList {
	warehouses: Almacen[];
}

/** One product of the transfer candidates: its linked copies across warehouses taken together. */
export interface TransferCandidateProduct {
	_id: Id;
	nombre: string;
	categoria?: string;
	unidad?: string;
	total_stock: number;
	/** Warehouse id → units held there. */
	stocks_by_warehouse: Record<Id, number>;
	/** Fractional quantities move only for products sold by weight. */
	sold_by_weight?: boolean;
}

/** `data` of `GET /almacenes/transfer-candidates`. */
export interface TransferCandidates {
	warehouses: Almacen[];
	locales: { _id: Id; nombre: string }[];
	products: TransferCandidateProduct[];
	ingredientes: unknown[];
}

/** `POST /almacenes/transferir` for a product. */
export type TransferenciaBody = {
	tipo_item: 'producto';
	item_id: Id;
	from_warehouse_id: Id;
	to_warehouse_id: Id;
	cantidad: number;
	nota?: string;
};

/** One row of the transfer history, newest first. */
export interface Transferencia {
	_id: Id;
	tipo_item: 'producto' | 'ingrediente';
	item_id: Id;
	item_nombre: string;
	unidad?: string;
	from_warehouse_id: Id | null;
	from_warehouse_nombre?: string;
	to_warehouse_id: Id | null;
	to_warehouse_nombre?: string;
	cantidad: number;
	nota?: string;
	user_id?: Id;
	usuario_nombre?: string;
	created_at: string;
}

/** `data` of a successful transfer: the history row and the stock left on each side. */
export interface TransferenciaResult {
	transferencia: Transferencia;
	origen: { product_id: Id; stock: number };
	destino: { product_id: Id; stock: number };
}

/** `data` of `GET /almacenes/historial-transferencias`; `meta` carries `total`, `limit`, `skip`. */
export interface HistorialTransferencias {
	transferencias: Transferencia[];
}
