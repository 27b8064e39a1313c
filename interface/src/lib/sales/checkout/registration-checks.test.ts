import { describe, expect, it } from 'vitest';
import type { CustomSaleField } from '$lib/core/api';
import { emptyCustomer } from '../new-sale/sale-draft';
import { NO_RATE_MESSAGE } from './method-rules';
import { registrationError } from './registration-checks';
import { cart, customer, form, rows } from './test-support';

const REQUIRED: CustomSaleField = {
	id: 'placa',
	nombre: 'Placa',
	tipo: 'texto',
	requerido: true,
	recordar_cliente: false
};
const plan = (...cuotas: string[]) => ({
	inicial: '',
	inicialMetodo: 'efectivo',
	cuotas: cuotas.map((monto_usd, i) => ({ numero: i + 1, monto_usd, fecha_acordada: '' }))
});

// A $10 sale at 40: Bs. 400.
const sale = cart();
const withField = cart({}, { config: { ...sale.config, custom_sale_fields: [REQUIRED] } });

describe('the checks before a sale is sent, in their order', () => {
	it.each([
		['an empty cart', cart({ quantity: 0 }), {}, 'Debes seleccionar al menos un producto'],
		[
			'a customer half filled',
			sale,
			{ sinCliente: false, customer: { ...customer, telefono: '' } },
			'Completa cédula, nombre y teléfono del cliente, o usa "Venta rápida"'
		],
		[
			'a credit sale without customer',
			sale,
			{ estadoVenta: 'pendiente' },
			'Las ventas fiadas requieren cédula, nombre y teléfono del cliente'
		],
		[
			'an installment sale without customer',
			sale,
			{ estadoVenta: 'en_cuotas', plan: plan('10') },
			'Las ventas en cuotas requieren cédula, nombre y teléfono del cliente'
		],
		[
			'installments short of the total',
			sale,
			{ estadoVenta: 'en_cuotas', sinCliente: false, customer, plan: plan('5', '4.98') },
			'El total distribuido debe igualar el total de la venta'
		],
		[
			'a required field left blank',
			withField,
			{ customValues: { placa: '  ' } },
			'El campo "Placa" es obligatorio'
		],
		[
			'a mixed payment that does not add up',
			sale,
			{ pagoMixtoActivo: true, pagosMixtoForm: rows(['pago_movil', 100], ['transferencia', 100]) },
			'El total en Bs. (200,00) no coincide con el total de la venta (400,00)'
		],
		[
			'cash without an amount',
			sale,
			{ metodoPago: 'efectivo_bs', receivedText: '' },
			'Ingresa el monto recibido del cliente'
		],
		[
			'cash short of the total',
			sale,
			{ metodoPago: 'efectivo', receivedText: '9,50' },
			'El monto recibido ($9,50) no cubre el total de la venta ($10,00)'
		],
		['no method', sale, { metodoPago: '' }, 'Selecciona un método de pago']
	] as const)('refuses %s', (_, c, over, message) => {
		expect(registrationError(form(c, over), c)).toBe(message);
	});

	it.each([
		['a quick cash sale with change', sale, { metodoPago: 'efectivo', receivedText: '20' }],
		[
			'a credit sale without method',
			sale,
			{ estadoVenta: 'pendiente', sinCliente: false, customer, metodoPago: '' }
		],
		[
			'installments that add up',
			sale,
			{ estadoVenta: 'en_cuotas', sinCliente: false, customer, plan: plan('3', '3', '4') }
		],
		['a required field filled', withField, { customValues: { placa: 'AB123CD' } }],
		[
			'a valid mixed payment',
			sale,
			{ pagoMixtoActivo: true, pagosMixtoForm: rows(['efectivo', 5], ['pago_movil', 250]) }
		]
	] as const)('accepts %s', (_, c, over) => {
		expect(registrationError(form(c, over), c)).toBeNull();
	});

	it('checks the customer before anything of the payment', () => {
		const over = { sinCliente: false, customer: emptyCustomer(), metodoPago: '' };
		expect(registrationError(form(sale, over), sale)).toContain('Completa cédula');
	});
});

describe('without an exchange rate', () => {
	const noRate = cart({ rate: 0 });

	it.each([
		['a bolívar method', { metodoPago: 'pago_movil' }],
		['bolívar cash', { metodoPago: 'efectivo_bs', receivedText: '500' }],
		[
			'a mixed payment of dollars only',
			{ pagoMixtoActivo: true, pagosMixtoForm: rows(['efectivo', 5], ['zelle', 5]) }
		]
	] as const)('refuses %s', (_, over) => {
		expect(registrationError(form(noRate, over), noRate)).toBe(NO_RATE_MESSAGE);
	});

	it.each([
		['dollars in cash', { metodoPago: 'efectivo', receivedText: '10' }],
		[
			'a credit sale',
			{ estadoVenta: 'pendiente', sinCliente: false, customer, metodoPago: 'pago_movil' }
		]
	] as const)('accepts %s', (_, over) => {
		expect(registrationError(form(noRate, over), noRate)).toBeNull();
	});
});
