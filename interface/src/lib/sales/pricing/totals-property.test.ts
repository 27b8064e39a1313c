import { describe, expect, it } from 'vitest';
import type { Producto } from '$lib/core/api';
import { cartLines, cartTotals } from '.';
import { choices, config, pack, product } from './test-support';

/** mulberry32: the same carts on every run. */
function random(seed: number) {
	let a = seed;
	return () => {
		a = (a + 0x6d2b79f5) | 0;
		let t = Math.imul(a ^ (a >>> 15), 1 | a);
		t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
		return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
	};
}

const halfUp = (n: bigint, d: bigint) => (2n * n + d) / (2n * d);

describe('cart totals against a reference on whole numbers', () => {
	it('add up 300 random carts to the cent', () => {
		const next = random(20240611);
		const int = (max: number) => Math.floor(next() * max);
		for (let cart = 0; cart < 300; cart++) {
			const products = new Map<string, Producto>();
			const quantities: Record<string, number> = {};
			const expected: { thousandths: bigint; cents: bigint }[] = [];
			const rateUnits = BigInt(1 + int(600_000));
			for (let i = 0; i < 1 + int(8); i++) {
				const cents = int(500_000);
				const byWeight = next() < 0.4;
				const thousandths = byWeight ? 1 + int(20_000) : 1000 * (1 + int(40));
				const id = `p${i}`;
				products.set(
					id,
					product({
						_id: id,
						sold_by_weight: byWeight,
						tipo_fiscal: next() < 0.5 ? 'gravado' : 'exento',
						alicuota_iva: [0, 8, 12.5, 16][int(4)],
						presentaciones: [pack({ precio_usd: cents / 100 })]
					})
				);
				quantities[`${id}::pres::unidad`] = thousandths / 1000;
				expected.push({ thousandths: BigInt(thousandths), cents: BigInt(cents) });
			}
			const rate = Number(rateUnits) / 10_000;
			const lines = cartLines(products, choices({ quantities }), [], config(), rate);
			const totals = cartTotals(lines, rate, config());

			const subtotals = expected.map((e) => halfUp(e.thousandths * e.cents, 1000n));
			const totalCents = subtotals.reduce((a, b) => a + b, 0n);
			const toCents = (x: number) => BigInt(Math.round(x * 100));
			expect(lines.map((l) => toCents(l.subtotal))).toEqual(subtotals);
			expect(toCents(totals.totalUsd)).toBe(totalCents);
			expect(toCents(totals.totalBs)).toBe(halfUp(totalCents * rateUnits, 10_000n));
			expect(
				toCents(totals.baseTotal) + toCents(totals.ivaTotal) + toCents(totals.exemptTotal)
			).toBe(totalCents);
			for (const line of lines) {
				expect(toCents(line.base) + toCents(line.iva)).toBe(toCents(line.subtotal));
				expect(line.iva).toBeGreaterThanOrEqual(0);
			}
		}
	});
});
