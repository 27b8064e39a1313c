// What the stock column and the stock breakdown show for one product.
import type { Producto } from '$lib/core/api';
import { formatNumber } from '$lib/core/money';

export type StockLevel = 'out' | 'low' | 'ok';

/** Lines listed in the cell; more than this become one button opening the breakdown. */
const MAX_LISTED = 3;
const LOW_STOCK = 5;

export function stockLevel(quantity: number): StockLevel {
	if (quantity <= 0) return 'out';
	return quantity <= LOW_STOCK ? 'low' : 'ok';
}

/** Quantities as people write them: "12", "2,5", "1.250". */
export const quantityText = (n: number): string =>
	formatNumber(n, { minimumFractionDigits: 0, maximumFractionDigits: 3 });

export interface BreakdownRow {
	name: string;
	stock: number;
	level: StockLevel;
	/** Dollar and bolívar price of the line, or null where it inherits the product's. */
	usd: number | null;
	bs: number | null;
	/** The line's code, or null. */
	code: string | null;
}

const priced = (value: number | null | undefined) =>
	typeof value === 'number' && value > 0 ? value : null;

/** Active variants, else active packs with their own count; empty when the product has neither. */
export function breakdownRows(p: Producto): { kind: 'variantes' | 'pres.'; rows: BreakdownRow[] } {
	const variants = (p.variantes ?? []).filter((v) => v.activa !== false);
	if (variants.length)
		return {
			kind: 'variantes',
			rows: variants.map((v) => ({
				name: v.nombre,
				stock: v.stock ?? 0,
				level: stockLevel(v.stock ?? 0),
				usd: priced(v.precio_usd),
				bs: priced(v.precio_bs),
				code: v.barcode || null
			}))
		};
	const packs = (p.presentaciones ?? []).filter(
		(pr) => pr.activa !== false && typeof pr.stock_propio === 'number'
	);
	return {
		kind: 'pres.',
		rows: packs.map((pr) => ({
			name: pr.nombre,
			stock: pr.stock_propio ?? 0,
			level: stockLevel(pr.stock_propio ?? 0),
			usd: priced(pr.precio_usd),
			bs: priced(pr.precio_bs),
			code: pr.barcode || pr.barcode_externo || null
		}))
	};
}

export type StockCell =
	| { kind: 'summary'; units: string; count: string }
	| { kind: 'lines'; lines: BreakdownRow[] }
	| { kind: 'recipe' }
	| { kind: 'value'; text: string; level: StockLevel | null };

/** The measure unit of a product sold by weight; a stored "l" is litres. */
export function weightUnit(p: Pick<Producto, 'weight_unit'>): string {
	const unit = p.weight_unit?.trim() || 'kg';
	return unit === 'l' ? 'L' : unit;
}

export function stockCell(p: Producto, restaurant: boolean): StockCell {
	const { kind, rows } = breakdownRows(p);
	if (rows.length > MAX_LISTED) {
		const units = rows.reduce((sum, row) => sum + row.stock, 0);
		const noun = kind === 'variantes' ? 'variantes' : 'pres.';
		return {
			kind: 'summary',
			units: `${quantityText(units)} uds`,
			count: `${rows.length} ${noun}`
		};
	}
	if (rows.length) return { kind: 'lines', lines: rows };
	const resold = p.tipo_preparacion === 'reventa';
	const stock = typeof p.stock === 'number' ? p.stock : null;
	if (restaurant && !resold && stock === null) return { kind: 'recipe' };
	const shown = stock ?? (resold ? 0 : null);
	if (shown === null) return { kind: 'value', text: '—', level: null };
	const unit = p.sold_by_weight ? ` ${weightUnit(p)}` : '';
	return { kind: 'value', text: `${quantityText(shown)}${unit}`, level: stockLevel(shown) };
}
