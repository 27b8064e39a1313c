import { describe, expect, it } from 'vitest';
import { saleRequest } from './sale-request';
import { cart, customer, form, rows } from './test-support';

const ID = '6f1c2d3e-0000-4000-8000-000000000001';

describe('the sale request', () => {
	it('sends a quick cash sale with the received amount, the rate and the idempotency id', () => {
		const c = cart({ quantity: 2, price: 5 });
		expect(saleRequest(form(c, { metodoPago: 'efectivo', receivedText: '20' }), c, ID)).toEqual({
			total: { usd: 10, bs: 400 },
			items: [
				{
					producto_id: 'p1',
					nombre: 'Harina',
					cantidad: 2,
					cantidad_presentaciones: 2,
					presentacion_id: 'unidad',
					variante_id: null,
					precio_usd: 5,
					precio_original: 5,
					descuento_aplicado: 0,
					precio_lista_base: 5
				}
			],
			metodo_pago: 'efectivo',
			estado_venta: 'activa',
			sin_cliente: true,
			tasa_seleccionada: 'oficial',
			tasa_valor: 40,
			warehouse_id: 'w1',
			monto_recibido_usd: 20,
			offline_id: ID
		});
	});

	it.each([
		['a shift the service recorded', '6760a1b2c3d4e5f601234567', '6760a1b2c3d4e5f601234567'],
		['a shift opened without connection', 'offline_session_1', 'offline_session_1'],
		['no shift', null, undefined]
	])('names the cash shift the screen holds: %s', (_, cajaSessionId, sent) => {
		const c = { ...cart(), cajaSessionId };
		expect(saleRequest(form(c), c, ID).caja_session_id).toBe(sent);
	});

	it('sends bolívar cash in both currencies', () => {
		const c = cart();
		const body = saleRequest(form(c, { metodoPago: 'efectivo_bs', receivedText: '500,5' }), c, ID);
		expect([body.monto_recibido_usd, body.monto_recibido_bs]).toEqual([12.51, 500.5]);
	});

	it('sends only the customer fields that were filled, the phone joined to its prefix', () => {
		const c = cart();
		const over = {
			sinCliente: false,
			customer: { ...customer, email: ' ' },
			telefonoPrefijo: '0424'
		};
		expect(saleRequest(form(c, over), c, ID).cliente).toEqual({
			cedula: 'V-12345678',
			nombre: 'Ana Pérez',
			telefono: '04241234567'
		});
		expect(saleRequest(form(c, { sinCliente: true, customer }), c, ID).cliente).toBeUndefined();
	});

	it('sends a mixed payment as parts in dollars, without a single-method reference', () => {
		const c = cart();
		const body = saleRequest(
			form(c, {
				pagoMixtoActivo: true,
				referenciaPago: '999',
				pagosMixtoForm: rows(['efectivo', 5], ['pago_movil', 250])
			}),
			c,
			ID
		);
		expect(body).toMatchObject({
			metodo_pago: 'mixto',
			pagos: [
				{ metodo: 'efectivo', monto_usd: 5 },
				{ metodo: 'pago_movil', monto_usd: 6.25 }
			]
		});
		expect(body).not.toHaveProperty('referencia_pago');
		expect(body).not.toHaveProperty('monto_recibido_usd');
	});

	it.each([
		['pago_movil', { referenciaPago: ' 8484 ' }, { referencia_pago: '8484' }],
		['cashea', { referenciaCashea: ' #77 ', referenciaPago: '1' }, { referencia_cashea: '#77' }],
		['zelle', { referenciaPago: '8484' }, {}]
	] as const)('sends the reference that %s takes', (metodoPago, over, expected) => {
		const c = cart();
		const body = saleRequest(form(c, { metodoPago, ...over }), c, ID);
		const { referencia_pago, referencia_cashea } = body;
		expect({ referencia_pago, referencia_cashea }).toEqual({
			referencia_pago: undefined,
			referencia_cashea: undefined,
			...expected
		});
	});

	it('sends an installment sale with its plan and no payment now', () => {
		const c = cart();
		const plan = {
			inicial: '4',
			inicialMetodo: 'pago_movil',
			cuotas: [{ numero: 1, monto_usd: '6', fecha_acordada: '' }]
		};
		const body = saleRequest(
			form(c, { estadoVenta: 'en_cuotas', metodoPago: 'efectivo', receivedText: '20', plan }),
			c,
			ID
		);
		expect(body).toMatchObject({
			metodo_pago: 'en_cuotas',
			estado_venta: 'en_cuotas',
			plan_pago: {
				pago_inicial_usd: 4,
				pago_inicial_metodo: 'pago_movil',
				cuotas: [{ numero: 1, monto_usd: 6 }]
			}
		});
		expect(body).not.toHaveProperty('monto_recibido_usd');
	});

	it('sends a credit sale taken without method as the empty method', () => {
		const c = cart();
		const body = saleRequest(form(c, { estadoVenta: 'pendiente', metodoPago: '' }), c, ID);
		expect([body.metodo_pago, body.estado_venta]).toEqual(['', 'pendiente']);
	});

	it('sends the adjusted bolívar amounts, the extras, and no rate when there is none', () => {
		const c = cart({ allowBs: true }, { warehouseId: null });
		const adjusted = { ...c, lines: [{ ...c.lines[0]!, adjustedBs: 410 }] };
		adjusted.totals = { ...c.totals, totalBs: 410, anyAdjusted: true };
		const body = saleRequest(
			form(adjusted, {
				customValues: { placa: ' AB1 ', color: '' },
				images: ['https://x/1.jpg'],
				notas: '  frágil '
			}),
			{ ...adjusted, rate: 0 },
			ID
		);
		expect(body).toMatchObject({
			total_bs_ajustado: 410,
			custom_field_values: { placa: 'AB1' },
			sale_images: ['https://x/1.jpg'],
			notas_venta: 'frágil'
		});
		expect(body.items[0]!.bs_ajustado).toBe(410);
		expect(body).not.toHaveProperty('tasa_valor');
		expect(body).not.toHaveProperty('warehouse_id');
	});
});
