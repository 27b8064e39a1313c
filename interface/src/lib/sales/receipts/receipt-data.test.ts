import { describe, expect, it } from 'vitest';
import { buildSaleReceipt, saleReceiptData } from '.';
import type { Venta } from '$lib/core/api';
import { layout, printedLines, venta } from './test-support';

describe('the receipt of an answered sale', () => {
	it('reads a paid sale with one method, its change and the names at sale time', () => {
		const data = saleReceiptData(
			venta({ total: { usd: 18.5, bs: 740 }, vuelto_usd: 1.5 }),
			'Bodega',
			undefined
		);
		expect(data).toMatchObject({
			numero_venta: 42,
			cajero: 'María Pérez',
			cliente_nombre: 'José Núñez',
			tipo_cobro: 'de_contado',
			items: [{ nombre: 'Harina P.A.N. 1kg', cantidad: 2, precio_usd: 9.25 }],
			subtotal_usd: 18.5,
			total_bs: 740,
			tasa_bs: 40,
			pagos: [{ metodo: 'efectivo', monto_usd: 20 }],
			negocio_nombre: 'Bodega',
			ticket_pie: 'Gracias por su compra'
		});
		const lines = printedLines(buildSaleReceipt(data, layout(30)));
		expect(lines).toContain('Vuelto Bs.:          Bs. 60.00');
	});

	it('keeps each part of a mixed payment with its reference', () => {
		const data = saleReceiptData(
			venta({
				metodo_pago: 'mixto',
				pagos: [
					{ metodo: 'efectivo', monto_usd: 10 },
					{ metodo: 'pago_movil', monto_usd: 8.5, referencia: '4455' }
				]
			}),
			undefined,
			'  '
		);
		expect(data.pagos).toEqual([
			{ metodo: 'efectivo', monto_usd: 10 },
			{ metodo: 'pago_movil', monto_usd: 8.5, referencia: '4455' }
		]);
		expect(data.negocio_nombre).toBe('Mi Negocio');
		expect(data.ticket_pie).toBe('Gracias por su compra');
	});

	it('gives a single transfer its reference', () => {
		const data = saleReceiptData(
			venta({ metodo_pago: 'transferencia', referencia_pago: '00981' }),
			'B',
			'Pie'
		);
		expect(data.pagos).toEqual([{ metodo: 'transferencia', monto_usd: 18.5, referencia: '00981' }]);
	});

	it.each([
		[
			'a credit sale',
			{ estado: 'pendiente', metodo_pago: '', pago_pendiente: pending(18.5) },
			18.5
		],
		[
			'an installment sale',
			{
				estado: 'en_cuotas',
				metodo_pago: 'en_cuotas',
				plan_pago: { cuotas: [], monto_pendiente_usd: 12 }
			},
			12
		],
		[
			'an installment sale without its plan',
			{ estado: 'en_cuotas', metodo_pago: 'en_cuotas' },
			18.5
		]
	] as [string, Partial<Venta>, number][])(
		'prints %s as owed, never as paid',
		(_case, changes, owed) => {
			const data = saleReceiptData(venta(changes), 'B', undefined);
			expect(data).toMatchObject({ tipo_cobro: 'credito', pagos: [], monto_pendiente_usd: owed });
			const lines = printedLines(buildSaleReceipt(data, layout(30)));
			expect(lines).toContain('Condicion: A credito');
			expect(lines).toContain('A CREDITO - PENDIENTE DE COBRO');
			expect(lines).toContain(`Pendiente:${`$${owed.toFixed(2)}`.padStart(20)}`);
			expect(lines.some((line) => line.startsWith('EN CUOTAS') || line.startsWith('DIVISA'))).toBe(
				false
			);
		}
	);

	it.each([
		['the adjusted bolivars', { total_bs_ajustado: 745 }, 745],
		["the sale's own bolivars", {}, 740],
		['the total at the rate', { total: { usd: 1.23, bs: Number.NaN } }, 49.2],
		['none without a rate', { total: { usd: 5 } as never, tasa_cambio: undefined }, null]
	])('charges %s', (_case, changes, charged) => {
		expect(saleReceiptData(venta(changes), 'B', undefined).total_bs).toBe(charged);
	});

	it('reads the tax breakdown the service keeps', () => {
		const fiscal = {
			subtotal: { usd: 20, bs: 800 },
			base_imponible: { usd: 15, bs: 600 },
			iva: { usd: 2.4, bs: 96 },
			exento: { usd: 5 },
			descuento: { usd: 1.5 }
		};
		expect(saleReceiptData(venta({ fiscal }), 'B', undefined)).toMatchObject({
			subtotal_usd: 20,
			base_imponible_usd: 15,
			iva_usd: 2.4,
			exento_usd: 5,
			descuento_usd: 1.5
		});
	});

	it('prints a sale without number with dashes', () => {
		const data = saleReceiptData(venta({ numero_venta: null }), 'B', undefined);
		expect(printedLines(buildSaleReceipt(data, layout(30)))).toContain('Factura #: ------');
	});
});

function pending(usd: number) {
	return { monto_pendiente: { usd, bs: usd * 40 }, abonos: [] };
}
