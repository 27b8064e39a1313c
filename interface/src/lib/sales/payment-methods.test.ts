import { describe, expect, it } from 'vitest';
import { enabledPaymentMethods, PAYMENT_METHODS, receiptLabel } from './payment-methods';

const ALL = PAYMENT_METHODS.map((m) => m.value);

describe('the payment-method list', () => {
	it('holds the eleven methods in order, each with its badge and mixed-payment currency', () => {
		expect(PAYMENT_METHODS.map((m) => [m.value, m.label, m.currency, m.badgeClass])).toEqual([
			['efectivo', 'Divisa', 'usd', 'metodo-pago-efectivo'],
			['efectivo_bs', 'Efectivo Bs', 'bs', 'metodo-pago-efectivo_bs'],
			['pago_movil', 'Pago Móvil', 'bs', 'metodo-pago-pago_movil'],
			['transferencia', 'Transferencia', 'bs', 'metodo-pago-transferencia'],
			['debito', 'Débito', 'bs', 'metodo-pago-debito'],
			['credito', 'Crédito', 'bs', 'metodo-pago-credito'],
			['cashea', 'Cashea', 'bs', 'metodo-pago-cashea'],
			['biopago', 'BioPago', 'bs', 'metodo-pago-biopago'],
			['zelle', 'Zelle', 'usd', 'metodo-pago-zelle'],
			['binance', 'Binance', 'usd', 'metodo-pago-binance'],
			['otro', 'Otro', 'bs', 'metodo-pago-otro']
		]);
	});

	it.each([
		['efectivo', 'DIVISA'],
		['PAGO_MOVIL', 'PAGO MÓVIL'],
		['debito', 'DÉBITO'],
		['biopago', 'BioPago'],
		['pendiente', 'PENDIENTE'],
		['En_Cuotas', 'EN CUOTAS'],
		['mixto', 'MIXTO'],
		['cheque_diferido', 'CHEQUE_DIFERIDO'],
		['', '—'],
		[null, '—'],
		[undefined, '—']
	])('receipt label of %j is %s', (value, label) => {
		expect(receiptLabel(value)).toBe(label);
	});

	it.each([
		['a setting naming some methods, in list order', ['zelle', 'efectivo'], ['efectivo', 'zelle']],
		['unknown values among them dropped', ['otro', 'tarjeta_regalo'], ['otro']],
		['a missing setting', undefined, ALL],
		['an empty setting', [], ALL],
		['a setting naming no known method', ['tarjeta_regalo'], ALL],
		['a setting that is not a list', 'efectivo', ALL]
	])('enables %s', (_, setting, values) => {
		expect(enabledPaymentMethods(setting).map((m) => m.value)).toEqual(values);
	});
});
