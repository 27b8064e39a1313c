// Amounts in the product table and the stock breakdown: two decimals, "-" or "Heredado" when absent.
import type { Producto } from '$lib/core/api';
import { formatNumber } from '$lib/core/money';
import { priceSides } from './product-record';

/** "$ 12,50" and "Bs 456,25" for the price column; a side the answer lacks shows "-". */
export function priceCellText(p: Producto): { usd: string; bs: string } {
	const { usd, bs } = priceSides(p);
	return {
		usd: usd === null ? '-' : `$ ${formatNumber(usd)}`,
		bs: bs === null ? '-' : `Bs ${formatNumber(bs)}`
	};
}

/** A breakdown line's price: its own "$ 3,00" / "109,50 Bs", or "Heredado" from the product. */
export function linePriceText(usd: number | null, bs: number | null): { usd: string; bs: string } {
	return {
		usd: usd === null ? 'Heredado' : `$ ${formatNumber(usd)}`,
		bs: bs === null ? 'Heredado' : `${formatNumber(bs)} Bs`
	};
}
