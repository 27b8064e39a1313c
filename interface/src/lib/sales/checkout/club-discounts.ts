// The customer club: a store-wide percentage by purchases made, plus a birthday month bonus.
import type { CustomSaleField, DescuentoCliente } from '$lib/core/api';

const STORE_WIDE = 'all';

const numberOf = (value: unknown): number | null =>
	typeof value === 'number' && Number.isFinite(value) ? value : null;

/** The tier's percentage when the count reaches its purchases; 0 otherwise. */
function tierPct(club: Record<string, unknown>, tier: 1 | 2, purchases: number): number {
	const needed = numberOf(club[`tier${tier}_purchases`]);
	const pct = numberOf(club[`tier${tier}_discount_pct`]) ?? 0;
	return needed !== null && purchases >= needed && pct > 0 ? pct : 0;
}

/** Whether the customer's birthday field (a date field named "cumple…") falls in `month` (1–12). */
function birthdayThisMonth(
	fields: readonly CustomSaleField[],
	values: Record<string, string>,
	month: number
): boolean {
	const field = fields.find((f) => f.tipo === 'fecha' && /cumple/i.test(f.nombre));
	const parts = (field ? (values[field.id] ?? '') : '').split('-');
	return parts.length >= 2 && Number(parts[parts.length - 2]) === month;
}

export interface ClubCustomer {
	cantidad_compras: number;
	custom_field_values: Record<string, string>;
}

/**
 * The customer's discount entries with the club's percentage folded into the store-wide entry
 * (the larger one wins); unchanged without club settings or when nothing applies.
 */
export function withClubDiscount(
	entries: readonly DescuentoCliente[],
	customer: ClubCustomer,
	club: Record<string, unknown> | undefined,
	fields: readonly CustomSaleField[],
	month: number
): DescuentoCliente[] {
	if (!club) return [...entries];
	const tier =
		tierPct(club, 2, customer.cantidad_compras) || tierPct(club, 1, customer.cantidad_compras);
	const birthdayPct = numberOf(club.birthday_discount_pct) ?? 0;
	const birthday =
		birthdayPct > 0 && birthdayThisMonth(fields, customer.custom_field_values, month)
			? birthdayPct
			: 0;
	const total = tier + birthday;
	if (!(total > 0)) return [...entries];
	if (entries.some((e) => e.producto_id === STORE_WIDE)) {
		return entries.map((e) =>
			e.producto_id === STORE_WIDE ? { ...e, valor: Math.max(e.valor, total) } : e
		);
	}
	return [
		...entries,
		{ producto_id: STORE_WIDE, presentacion_id: null, tipo: 'porcentaje', valor: total }
	];
}
