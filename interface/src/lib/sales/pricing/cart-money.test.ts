import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { cartLines, cartTotals } from '.';
import { byId, choices, config, pack, product } from './test-support';

// The same file the service's tests read: both sides price a cart alike.
const shared = JSON.parse(readFileSync(resolve('../contract/money-cases.json'), 'utf8')) as Record<
	string,
	{ cases: number[][] }
>;
const cases = (name: string) => {
	const found = shared[name]?.cases;
	if (!found?.length) throw new Error(`money-cases.json has no section ${name}`);
	return found;
};

const KEY = 'p1::pres::unidad';

/** One line of `quantity` at `price`, priced through the whole cart. */
function oneLine(
	quantity: number,
	price: number,
	over: { percent?: number; vat?: number; rate?: number } = {}
) {
	const p = product({
		presentaciones: [pack({ precio_usd: price })],
		...(over.vat === undefined ? {} : { tipo_fiscal: 'gravado', alicuota_iva: over.vat })
	});
	const discounts =
		over.percent === undefined
			? []
			: [
					{
						producto_id: 'p1',
						presentacion_id: null,
						tipo: 'porcentaje' as const,
						valor: over.percent
					}
				];
	const lines = cartLines(
		byId(p),
		choices({ quantities: { [KEY]: quantity } }),
		discounts,
		config({ ivaDefaultPct: 0 }),
		over.rate ?? 0
	);
	expect(lines).toHaveLength(1);
	return lines[0]!;
}

describe('the shared cart money cases', () => {
	it.each(cases('cart_line_subtotal'))('%s × $%s = $%s', (quantity, price, subtotal) => {
		expect(oneLine(quantity, price).subtotal).toBe(subtotal);
	});

	it.each(cases('cart_percentage_discount'))('$%s less %s %% = $%s', (price, percent, final) => {
		expect(oneLine(1, price, { percent }).unitPrice).toBe(final);
	});

	it.each(cases('cart_vat_inclusive'))(
		'$%s at %s %% holds a base of $%s and VAT of $%s',
		(subtotal, rate, base, iva) => {
			expect(oneLine(1, subtotal, { vat: rate })).toMatchObject({ base, iva });
		}
	);

	it.each(cases('cart_total_bs'))('$%s at %s is Bs. %s', (usd, rate, bs) => {
		const line = oneLine(1, usd, { rate });
		expect(cartTotals([line], rate, config()).totalBs).toBe(bs);
	});

	it('keep cases that binary arithmetic gets wrong', () => {
		const binary = (x: number) => Math.round(x * 100) / 100;
		const wrong = (rows: number[][], naive: (r: number[]) => number, expected: number) =>
			rows.some((r) => binary(naive(r)) !== r[expected]);
		expect(wrong(cases('cart_line_subtotal'), ([q, p]) => q! * p!, 2)).toBe(true);
		expect(wrong(cases('cart_percentage_discount'), ([p, v]) => p! * (1 - v! / 100), 2)).toBe(true);
		expect(wrong(cases('cart_total_bs'), ([u, r]) => u! * r!, 2)).toBe(true);
	});
});
