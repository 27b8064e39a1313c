import type { CustomerDiscount } from './types';

const STORE_WIDE = 'all';

/**
 * The customer's entry for a product and presentation, first match winning: this presentation;
 * the whole product; an explicit 0 % for the product (keeps it out of a store-wide discount);
 * the store-wide entry; none.
 */
export function customerDiscountFor(
	discounts: readonly CustomerDiscount[],
	productId: string,
	presentationId: string | null
): CustomerDiscount | null {
	const own = discounts.filter((d) => d.producto_id === productId);
	return (
		own.find((d) => presentationId !== null && d.presentacion_id === presentationId) ??
		own.find((d) => d.presentacion_id === null) ??
		own.find((d) => d.tipo === 'porcentaje' && d.valor === 0) ??
		discounts.find((d) => d.producto_id === STORE_WIDE) ??
		null
	);
}
