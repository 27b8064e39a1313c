// A variant as the editor holds it: every number as typed text.
import type { Variante } from '$lib/core/api';
import { parseTypedAmount } from '$lib/core/money';
import { amountText, quantityText } from './amounts';
import { newId } from './ids';

export interface VariantRow {
	id: string;
	nombre: string;
	/** Dimension name → option value; empty for simple variants. */
	atributos: Record<string, string>;
	/** Empty: inherits the product's price ("Heredado"). */
	precioUsd: string;
	precioBs: string;
	costoUsd: string;
	costoBs: string;
	stock: string;
	barcode: string;
	qrInterno: string;
	activa: boolean;
}

/** What a variant card or a combination row edits. */
export type VariantFields = Partial<
	Pick<
		VariantRow,
		'nombre' | 'precioUsd' | 'precioBs' | 'costoUsd' | 'costoBs' | 'stock' | 'barcode'
	>
>;

export const newVariantRow = (nombre = '', atributos: Record<string, string> = {}): VariantRow => ({
	id: newId(),
	nombre,
	atributos,
	precioUsd: '',
	precioBs: '',
	costoUsd: '',
	costoBs: '',
	stock: '0',
	barcode: '',
	qrInterno: '',
	activa: true
});

/** A stored variant as a row; prices of 0 or null show as inherited. */
export function variantRowOf(v: Variante): VariantRow {
	const price = (value: number | null | undefined) =>
		typeof value === 'number' && value > 0 ? amountText(value) : '';
	return {
		id: v.id || newId(),
		nombre: v.nombre ?? '',
		atributos: { ...(v.atributos ?? {}) },
		precioUsd: price(v.precio_usd),
		precioBs: price(v.precio_bs),
		costoUsd: amountText(v.costo_usd),
		costoBs: amountText(v.costo_bs),
		stock: quantityText(v.stock ?? 0),
		barcode: v.barcode ?? '',
		qrInterno: v.qr_interno ?? '',
		activa: v.activa !== false
	};
}

/** Whether a row holds units (a stock that reads above 0). */
export const holdsStock = (row: Pick<VariantRow, 'stock'>): boolean =>
	(parseTypedAmount(row.stock) ?? 0) > 0;

/** A combination row is highlighted when it has stock, a price or a code. */
export const variantHighlighted = (row: VariantRow): boolean =>
	holdsStock(row) || row.precioUsd.trim() !== '' || row.barcode.trim() !== '';
