// The texts that explain a line's price: its badge and the "Desglose de precio" dialog.
import { formatUsd } from '$lib/core/money';
import { centsDifference, clampPercent, percentOf } from './cart-money';
import type { CartLine } from './types';
import { percentText } from './vat';

export const BREAKDOWN_TITLE = 'Desglose de precio';
export const VOLUME_DISCOUNT_WARNING = '⚠ Descuento aplicado sobre precio de volumen';

type PricedLine = Pick<
	CartLine,
	| 'nombre'
	| 'presentationName'
	| 'listPrice'
	| 'volumePrice'
	| 'unitPrice'
	| 'discountApplied'
	| 'customerDiscount'
>;

/** The customer's entry lowered the price. */
const customerCut = (line: PricedLine) =>
	line.customerDiscount !== null && line.discountApplied > 0;

/** "Vol.+Desc. (−$0,50)", "Vol. (…)", "Desc. (…)" or "Precio (…)"; null for a line at list price. */
export function priceBadge(line: PricedLine): string | null {
	const volume = line.volumePrice !== null;
	if (!volume && !(line.discountApplied > 0)) return null;
	const customer = customerCut(line);
	const label = volume && customer ? 'Vol.+Desc.' : volume ? 'Vol.' : customer ? 'Desc.' : 'Precio';
	return `${label} (−${formatUsd(centsDifference(line.listPrice, line.unitPrice))})`;
}

/** The rows of the breakdown dialog; `warning` adds `VOLUME_DISCOUNT_WARNING` before the final price. */
export function priceBreakdown(line: PricedLine): {
	heading: string;
	rows: string[];
	warning: boolean;
	final: string;
} {
	const rows = [`Sin descuento: ${formatUsd(line.listPrice)}`];
	if (line.volumePrice !== null) {
		const saved = centsDifference(line.listPrice, line.volumePrice);
		rows.push(`Precio por volumen: ${formatUsd(line.volumePrice)} (−${formatUsd(saved)})`);
	}
	const entry = customerCut(line) ? line.customerDiscount : null;
	if (entry) {
		const base = line.volumePrice ?? line.listPrice;
		rows.push(
			entry.tipo === 'precio_fijo'
				? `Precio fijo cliente: ${formatUsd(Math.max(0, Math.min(entry.valor, base)))}`
				: `Desc. cliente ${percentText(clampPercent(entry.valor))}%: −${formatUsd(percentOf(base, entry.valor))}`
		);
	}
	return {
		heading: `${line.nombre} (${line.presentationName})`,
		rows,
		warning: entry !== null && line.volumePrice !== null,
		final: `Precio final: ${formatUsd(line.unitPrice)}`
	};
}
