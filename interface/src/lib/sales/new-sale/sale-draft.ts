// The sale in progress kept on this device: the autosaved current sale and the sales on hold.
import {
	ignoringStorageFailure,
	readItem,
	removeItem,
	STORAGE_KEYS,
	writeItem
} from '$lib/core/storage';

export interface CustomerFields {
	cedula: string;
	prefijo: string;
	nombre: string;
	telefono: string;
	email: string;
}

/** One row of a mixed payment, the amount as typed. */
export interface MixedPaymentRow {
	metodo: string;
	monto_bs: string;
	referencia: string;
}

/** Everything of a sale that survives a reload; the wire names of the kept record. */
export interface SaleSnapshot {
	almacen_id: string | null;
	cantidades: Record<string, number>;
	presentaciones: Record<string, string>;
	bsAjustado: Record<string, string>;
	cliente: CustomerFields;
	sinCliente: boolean;
	metodoPago: string;
	referenciaPago: string;
	pagoMixtoActivo: boolean;
	pagosMixtoForm: MixedPaymentRow[];
}

export interface ParkedSale extends SaleSnapshot {
	id: string;
	creado_en: number;
	resumenCliente: string;
	resumenItems: number;
	resumenTotal: number;
}

export const PARKED_LIMIT = 5;

export const emptyCustomer = (): CustomerFields => ({
	cedula: '',
	prefijo: 'V',
	nombre: '',
	telefono: '',
	email: ''
});

export const defaultMixedRows = (): MixedPaymentRow[] => [
	{ metodo: 'efectivo', monto_bs: '', referencia: '' },
	{ metodo: 'pago_movil', monto_bs: '', referencia: '' }
];

export const hasLines = (quantities: Record<string, number>): boolean =>
	Object.values(quantities).some((q) => q > 0);

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function textMap(value: unknown): Record<string, string> {
	if (!isRecord(value)) return {};
	return Object.fromEntries(
		Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === 'string')
	);
}

function quantityMap(value: unknown): Record<string, number> {
	if (!isRecord(value)) return {};
	return Object.fromEntries(
		Object.entries(value).filter(
			(entry): entry is [string, number] =>
				typeof entry[1] === 'number' && Number.isFinite(entry[1]) && entry[1] > 0
		)
	);
}

function mixedRows(value: unknown): MixedPaymentRow[] {
	if (!Array.isArray(value)) return defaultMixedRows();
	const rows = value.filter(isRecord).map((row) => ({
		metodo: text(row.metodo),
		monto_bs: typeof row.monto_bs === 'number' ? String(row.monto_bs) : text(row.monto_bs),
		referencia: text(row.referencia)
	}));
	return rows.length >= 2 ? rows : defaultMixedRows();
}

/** A kept record read back defensively: whatever is missing or malformed takes its default. */
export function snapshotOf(value: unknown): SaleSnapshot | null {
	if (!isRecord(value)) return null;
	const cliente = isRecord(value.cliente) ? value.cliente : {};
	return {
		almacen_id: typeof value.almacen_id === 'string' && value.almacen_id ? value.almacen_id : null,
		cantidades: quantityMap(value.cantidades),
		presentaciones: textMap(value.presentaciones),
		bsAjustado: textMap(value.bsAjustado),
		cliente: {
			cedula: text(cliente.cedula),
			prefijo: text(cliente.prefijo) || 'V',
			nombre: text(cliente.nombre),
			telefono: text(cliente.telefono),
			email: text(cliente.email)
		},
		sinCliente: value.sinCliente === true,
		metodoPago: text(value.metodoPago),
		referenciaPago: text(value.referenciaPago),
		pagoMixtoActivo: value.pagoMixtoActivo === true,
		pagosMixtoForm: mixedRows(value.pagosMixtoForm)
	};
}

function readJson(key: typeof STORAGE_KEYS.ventaActual | typeof STORAGE_KEYS.ventasBorradores) {
	const kept = readItem(key);
	return kept ? ignoringStorageFailure<unknown>(() => JSON.parse(kept), null) : null;
}

/** The autosaved sale, when it has lines. */
export function readCurrentSale(): SaleSnapshot | null {
	const snapshot = snapshotOf(readJson(STORAGE_KEYS.ventaActual));
	return snapshot && hasLines(snapshot.cantidades) ? snapshot : null;
}

/** Keeps the sale while its cart has lines; an empty cart leaves nothing behind. */
export function keepCurrentSale(snapshot: SaleSnapshot): void {
	if (hasLines(snapshot.cantidades)) {
		writeItem(STORAGE_KEYS.ventaActual, JSON.stringify(snapshot));
	} else {
		removeItem(STORAGE_KEYS.ventaActual);
	}
}

export function readParkedSales(): ParkedSale[] {
	const kept = readJson(STORAGE_KEYS.ventasBorradores);
	if (!Array.isArray(kept)) return [];
	return kept.filter(isRecord).flatMap((entry) => {
		const snapshot = snapshotOf(entry);
		if (!snapshot || typeof entry.id !== 'string') return [];
		return [
			{
				...snapshot,
				id: entry.id,
				creado_en: typeof entry.creado_en === 'number' ? entry.creado_en : 0,
				resumenCliente: text(entry.resumenCliente) || 'Sin nombre',
				resumenItems: typeof entry.resumenItems === 'number' ? entry.resumenItems : 0,
				resumenTotal: typeof entry.resumenTotal === 'number' ? entry.resumenTotal : 0
			}
		];
	});
}

export function keepParkedSales(list: readonly ParkedSale[]): void {
	writeItem(STORAGE_KEYS.ventasBorradores, JSON.stringify(list));
}

function newId(now: number): string {
	const uuid = globalThis.crypto?.randomUUID?.bind(globalThis.crypto);
	return uuid ? uuid() : `${now}-${Math.random().toString(36).slice(2, 10)}`;
}

export interface ParkSummary {
	quickSale: boolean;
	items: number;
	totalUsd: number;
}

/** The list with the sale put on hold, or the reason it cannot be. */
export function parked(
	list: readonly ParkedSale[],
	snapshot: SaleSnapshot,
	summary: ParkSummary,
	now: number
): { list: ParkedSale[] } | { error: string } {
	if (!hasLines(snapshot.cantidades)) {
		return { error: 'El carrito está vacío, no hay nada que guardar' };
	}
	if (list.length >= PARKED_LIMIT) {
		return {
			error: `Ya tienes ${PARKED_LIMIT} ventas en espera. Reanuda o descarta alguna antes de guardar otra.`
		};
	}
	const name = snapshot.cliente.nombre.trim();
	const entry: ParkedSale = {
		...snapshot,
		id: newId(now),
		creado_en: now,
		resumenCliente: name || (summary.quickSale ? 'Venta rápida' : 'Sin nombre'),
		resumenItems: summary.items,
		resumenTotal: summary.totalUsd
	};
	return { list: [...list, entry] };
}

export const itemCountText = (k: number): string => `${k} ${k === 1 ? 'ítem' : 'ítems'}`;
