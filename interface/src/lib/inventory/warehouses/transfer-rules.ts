// The transfer dialog's rules: finding the item, where it moves from and to, and what may be sent.
import type { Almacen, TransferCandidateProduct, TransferenciaBody } from '$lib/core/api';
import { formatNumber } from '$lib/core/money';

export const SEARCH_LIMIT = 50;

/** Text as the search compares it: no accents, lower case, no surrounding spaces. */
export const foldText = (text: string | undefined) =>
	(text ?? '').normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().trim();

/** The items whose name or category contains the typed text, at most SEARCH_LIMIT of them. */
export function searchItems<T extends Pick<TransferCandidateProduct, 'nombre' | 'categoria'>>(
	items: readonly T[],
	text: string
): T[] {
	const wanted = foldText(text);
	return items
		.filter((i) => foldText(i.nombre).includes(wanted) || foldText(i.categoria).includes(wanted))
		.slice(0, SEARCH_LIMIT);
}

export const stockAt = (item: TransferCandidateProduct | null, warehouseId: string) =>
	item?.stocks_by_warehouse?.[warehouseId] ?? 0;

export const unitOf = (item: Pick<TransferCandidateProduct, 'unidad'> | null) =>
	item?.unidad?.trim() || 'uds';

/** A quantity as people read it: es-VE separators, up to three decimals. */
export const quantityText = (n: number) =>
	formatNumber(n, { minimumFractionDigits: 0, maximumFractionDigits: 3 });

/** A quantity as the quantity field takes it back (no thousands mark to misread). */
export const quantityInput = (n: number) => String(n).replace('.', ',');

export const warehouseOptionLabel = (w: Pick<Almacen, 'nombre' | 'is_default'>) =>
	w.is_default ? `${w.nombre} (Principal)` : w.nombre;

export interface TransferRoute {
	from: string;
	to: string;
}

const firstOther = (warehouses: readonly Almacen[], id: string) =>
	warehouses.find((w) => w._id !== id)?._id ?? '';

/** The route on opening: the given source when it is listed, else the first warehouse. */
export function openingRoute(warehouses: readonly Almacen[], from?: string | null): TransferRoute {
	const source = warehouses.some((w) => w._id === from) ? from! : (warehouses[0]?._id ?? '');
	return { from: source, to: firstOther(warehouses, source) };
}

/** After choosing an item: from the first listed warehouse that holds some of it, when one does. */
export function routeForItem(
	item: TransferCandidateProduct,
	warehouses: readonly Almacen[],
	current: TransferRoute
): TransferRoute {
	const holding = warehouses.find((w) => stockAt(item, w._id) > 0);
	return holding ? { from: holding._id, to: firstOther(warehouses, holding._id) } : current;
}

/** A new source; the destination moves only when it would be the source itself. */
export function routeFrom(
	warehouses: readonly Almacen[],
	current: TransferRoute,
	from: string
): TransferRoute {
	return {
		from,
		to: current.to && current.to !== from ? current.to : firstOther(warehouses, from)
	};
}

export interface TransferDraft extends TransferRoute {
	item: TransferCandidateProduct | null;
	/** The typed quantity read as a number; null when it is not one. */
	cantidad: number | null;
	nota: string;
}

/**
 * The request to send, or why it cannot go: the checks run in the order the person is told.
 * The note goes trimmed, and only when there is one.
 */
export function transferRequest(
	draft: TransferDraft
): { body: TransferenciaBody } | { error: string } {
	const { item, cantidad, from, to } = draft;
	if (!item) return { error: 'Selecciona el producto o insumo a transferir' };
	if (cantidad === null || !Number.isFinite(cantidad) || cantidad <= 0)
		return { error: 'Ingresa una cantidad válida mayor a 0' };
	if (!item.sold_by_weight && !Number.isInteger(cantidad))
		return { error: 'La cantidad debe ser un número entero para este producto' };
	const stock = stockAt(item, from);
	const unit = unitOf(item);
	if (cantidad > stock)
		return {
			error: `La cantidad (${quantityText(cantidad)} ${unit}) supera el stock disponible en el origen (${quantityText(stock)} ${unit})`
		};
	if (!from || !to) return { error: 'Selecciona el almacén de origen y destino' };
	if (from === to) return { error: 'El almacén de origen y destino no pueden ser iguales' };
	const body: TransferenciaBody = {
		tipo_item: 'producto',
		item_id: item._id,
		from_warehouse_id: from,
		to_warehouse_id: to,
		cantidad
	};
	const nota = draft.nota.trim();
	if (nota) body.nota = nota;
	return { body };
}
