// A product's cost history: its stock entries (`pedidos` on the wire) and what they tell.
import { formatBs, formatNumber, formatUsd, RATE_LABELS, roundToCents } from '$lib/core/money';

/** One stock entry; packs carry the presentation members too. */
export interface StockEntry {
	_id: string;
	fecha_pedido?: string | null;
	/** Base units. */
	cantidad?: number | null;
	/** Unit costs. */
	costo_usd?: number | null;
	costo_bs?: number | null;
	tasa_tipo?: string | null;
	tasa_valor?: number | null;
	proveedor?: string | null;
	/** The text "None" means none. */
	notas?: string | null;
	/** Present when a purchase invoice made the entry: only voiding the invoice removes it. */
	compra_id?: string | null;
	presentacion_nombre?: string | null;
	factor_presentacion?: number | null;
	cantidad_presentaciones?: number | null;
	costo_presentacion_usd?: number | null;
	costo_presentacion_bs?: number | null;
}

export interface CostHistory {
	pedidos: StockEntry[];
	total: number;
	/** Weighted average unit costs. */
	costo_promedio_usd: number;
	costo_promedio_bs: number;
}

const NONE = '—';

const finite = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

const positive = (value: unknown): number | null => {
	const n = finite(value);
	return n !== null && n > 0 ? n : null;
};

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

const percent = (value: number) =>
	formatNumber(value, { minimumFractionDigits: 0, maximumFractionDigits: 1 });

const quantity = (value: number) =>
	formatNumber(value, { minimumFractionDigits: 0, maximumFractionDigits: 3 });

/** The unit cost averaged over the entries, each weighing its quantity; 0 without costs. */
export function weightedAverage(
	entries: readonly StockEntry[],
	member: 'costo_usd' | 'costo_bs'
): number {
	let units = 0;
	let spent = 0;
	for (const entry of entries) {
		const cantidad = positive(entry.cantidad);
		const cost = positive(entry[member]);
		if (cantidad === null || cost === null) continue;
		units += cantidad;
		spent += cantidad * cost;
	}
	return units > 0 ? spent / units : 0;
}

/** The list answer; the averages are the service's, or worked out here when it sent none. */
export function costHistoryOf(data: unknown): CostHistory {
	const m = (data && typeof data === 'object' ? data : {}) as Record<string, unknown>;
	const pedidos = (Array.isArray(m.pedidos) ? m.pedidos : []).filter(
		(entry): entry is StockEntry =>
			!!entry && typeof entry === 'object' && typeof (entry as StockEntry)._id === 'string'
	);
	return {
		pedidos,
		total: finite(m.total) ?? pedidos.length,
		costo_promedio_usd: finite(m.costo_promedio_usd) ?? weightedAverage(pedidos, 'costo_usd'),
		costo_promedio_bs: finite(m.costo_promedio_bs) ?? weightedAverage(pedidos, 'costo_bs')
	};
}

export type PriceNote =
	{ kind: 'margin'; price: string; margin: string } | { kind: 'loss'; text: string };

/** The selling price against the average cost; null unless both are above 0. */
export function priceNote(averageUsd: number, precioUsd: number | null): PriceNote | null {
	const average = positive(averageUsd);
	const price = positive(precioUsd);
	if (average === null || price === null) return null;
	const margin = ((price - average) / average) * 100;
	if (margin >= 0) {
		return { kind: 'margin', price: formatUsd(price), margin: `+${percent(margin)}% margen` };
	}
	const loss = roundToCents(average - price);
	return {
		kind: 'loss',
		text: `Tu precio de venta (${formatUsd(price)}) está por debajo de tu costo promedio (${formatUsd(average)}). Estás perdiendo ${formatUsd(loss)} por unidad vendida.`
	};
}

/** The cheapest dollar unit cost among entries with a supplier; the first such wins a tie. */
export function cheapestPurchaseText(entries: readonly StockEntry[]): string | null {
	let best: { proveedor: string; cost: number } | null = null;
	for (const entry of entries) {
		const cost = positive(entry.costo_usd);
		const proveedor = text(entry.proveedor);
		if (cost === null || !proveedor) continue;
		if (!best || cost < best.cost) best = { proveedor, cost };
	}
	return best
		? `Tu compra más económica fue con ${best.proveedor} a ${formatUsd(best.cost)}/u.`
		: null;
}

const byDate = (a: StockEntry, b: StockEntry) => {
	const [x, y] = [text(a.fecha_pedido), text(b.fecha_pedido)];
	return x < y ? -1 : x > y ? 1 : 0;
};

/** The dollar unit cost of the first purchase (by date text) against the last; null when unchanged. */
export function costTrendText(entries: readonly StockEntry[]): string | null {
	const costed = entries.filter((e) => positive(e.costo_usd) !== null).sort(byDate);
	const first = costed[0]?.costo_usd;
	const last = costed[costed.length - 1]?.costo_usd;
	if (costed.length < 2 || !first || !last || first === last) return null;
	const pct = ((last - first) / first) * 100;
	const [verb, sign] = pct > 0 ? ['subió', '+'] : ['bajó', ''];
	return `El costo por unidad ${verb} de ${formatUsd(first)} a ${formatUsd(last)} desde tu primera compra (${sign}${percent(pct)}%).`;
}

const dateOnly = /^(\d{4})-(\d{2})-(\d{2})$/;
const dateFormat = new Intl.DateTimeFormat('es-VE', {
	timeZone: 'America/Caracas',
	day: '2-digit',
	month: '2-digit',
	year: 'numeric'
});

/** "10/05/2024": a plain date as written, a time stamp on its Caracas day. */
export function entryDate(value: unknown): string {
	const written = text(value);
	if (!written) return NONE;
	const day = dateOnly.exec(written);
	if (day) return `${day[3]}/${day[2]}/${day[1]}`;
	const when = new Date(written);
	return Number.isNaN(when.getTime()) ? written : dateFormat.format(when);
}

/** A rate as "Dólar BCV 36,50" (an unknown type as written); "—" when the entry has none. */
export function entryRate(entry: StockEntry): string {
	const tipo = text(entry.tasa_tipo);
	const label = Object.hasOwn(RATE_LABELS, tipo)
		? RATE_LABELS[tipo as keyof typeof RATE_LABELS]
		: tipo;
	const valor = positive(entry.tasa_valor);
	return [label, valor === null ? '' : formatNumber(valor)].filter(Boolean).join(' ') || NONE;
}

export interface EntryCost {
	/** The unit cost, or for a pack the pack's cost. */
	main: string;
	/** For a pack: "($2,00/u.)". */
	perUnit: string | null;
}

export interface EntryRow {
	id: string;
	fecha: string;
	cantidad: string;
	usd: EntryCost;
	bs: EntryCost;
	tasa: string;
	proveedor: string;
	notas: string;
	/** Entries a purchase invoice made are removed by voiding it instead. */
	deletable: boolean;
}

type Money = (value: number) => string;

function cost(unit: unknown, pack: unknown, factor: number | null, format: Money): EntryCost {
	const perUnit = finite(unit);
	if (factor === null) return { main: perUnit === null ? NONE : format(perUnit), perUnit: null };
	const whole = finite(pack) ?? (perUnit === null ? null : roundToCents(perUnit * factor));
	return {
		main: whole === null ? NONE : format(whole),
		perUnit: perUnit === null ? null : `(${format(perUnit)}/u.)`
	};
}

/** What the table shows of one entry. */
export function entryRow(entry: StockEntry): EntryRow {
	const packName = text(entry.presentacion_nombre);
	const factor = positive(entry.factor_presentacion);
	const packFactor = packName && factor !== null && factor > 1 ? factor : null;
	const cantidad = finite(entry.cantidad);
	const packs =
		packFactor === null
			? null
			: (finite(entry.cantidad_presentaciones) ??
				(cantidad === null ? null : cantidad / packFactor));
	const notas = text(entry.notas);
	return {
		id: entry._id,
		fecha: entryDate(entry.fecha_pedido),
		cantidad:
			packs !== null
				? `${quantity(packs)} ${packName}`
				: cantidad === null
					? NONE
					: quantity(cantidad),
		usd: cost(entry.costo_usd, entry.costo_presentacion_usd, packFactor, formatUsd),
		bs: cost(entry.costo_bs, entry.costo_presentacion_bs, packFactor, formatBs),
		tasa: entryRate(entry),
		proveedor: text(entry.proveedor) || NONE,
		notas: notas && notas !== 'None' ? notas : NONE,
		deletable: !text(entry.compra_id)
	};
}
