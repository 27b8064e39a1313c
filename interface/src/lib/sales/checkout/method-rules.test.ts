import { describe, expect, it } from 'vitest';
import { nextSingleMethod, resolvedMethod } from './method-rules';
import { customerNote, paymentStateOptions } from './payment-states';

describe('the method a sale is recorded with', () => {
	it.each([
		['activa', false, 'zelle', 'zelle'],
		['activa', true, 'zelle', 'mixto'],
		['pendiente', true, 'zelle', 'zelle'],
		['pendiente', false, '', ''],
		['en_cuotas', false, 'zelle', 'en_cuotas']
	] as const)('%s, mixed %s, chosen %s: %s', (estado, mixed, metodo, recorded) => {
		expect(resolvedMethod(estado, mixed, metodo)).toBe(recorded);
	});

	it.each([
		['zelle', 'efectivo', 'zelle'],
		['mixto', 'pago_movil', 'pago_movil'],
		['en_cuotas', 'efectivo', 'efectivo'],
		['', 'efectivo', 'efectivo']
	])('after a sale recorded as "%s" the next sale offers %s → %s', (recorded, current, next) => {
		expect(nextSingleMethod(recorded, current)).toBe(next);
	});
});

describe('the payment-state dialog', () => {
	it.each([
		[
			{ ventas_fiadas: true, ventas_en_cuotas: true },
			'efectivo',
			['activa', 'pendiente', 'en_cuotas'],
			[]
		],
		[{ ventas_fiadas: false, ventas_en_cuotas: true }, 'efectivo', ['activa', 'en_cuotas'], []],
		[
			{ ventas_fiadas: true, ventas_en_cuotas: true },
			'cashea',
			['activa', 'pendiente', 'en_cuotas'],
			['pendiente', 'en_cuotas']
		]
	] as const)('%j with %s offers %j, %j disabled', (settings, metodo, offered, disabled) => {
		const options = paymentStateOptions(settings, metodo);
		expect(options.map((o) => o.estado)).toEqual(offered);
		expect(options.filter((o) => o.disabled).map((o) => o.estado)).toEqual(disabled);
	});

	it('says why Cashea cannot be paid later', () => {
		const options = paymentStateOptions({ ventas_fiadas: true, ventas_en_cuotas: true }, 'cashea');
		expect(options.map((o) => o.description).slice(1)).toEqual([
			'No aplica con Cashea — el comercio cobra al instante',
			'No aplica con Cashea'
		]);
	});

	it('asks for the customer on credit and installment sales only', () => {
		expect(customerNote('activa')).toBeNull();
		expect(customerNote('pendiente')).toContain('El correo es opcional.');
		expect(customerNote('en_cuotas')).toBe(
			'Las ventas en cuotas requieren cédula, nombre y teléfono del cliente.'
		);
	});
});
