import { describe, expect, it } from 'vitest';
import type { TasaRecord } from '$lib/core/money';
import { calcRateValue, customRateEcho, rateDay } from './calc-rates';
import { conversionText, convertedAmount, whatsappShareUrl, type Conversion } from './converter';

const record: TasaRecord = {
	oficial: { promedio: 36.5 },
	paralelo: { promedio: 40 },
	euro: { promedio: 39.8 }
};
const past = { fecha: '2024-05-14', oficial: 36.4, euro: 39.7 };

describe('the calculator rates', () => {
	it.each([
		['oficial', '', null, 36.5],
		['promedio', '', null, 38.25],
		['euro', '', past, 39.7],
		['oficial', '', past, 36.4],
		['paralelo', '', past, 40], // the past day lacks it: today's value
		['promedio', '', past, 38.25],
		['custom', '36,5', null, 36.5],
		['custom', '1.234,56', null, 1234.56],
		['custom', '36.5', null, 365],
		['custom', '', null, 0],
		['custom', '-5', null, 0],
		['custom', 'abc', null, 0]
	] as const)('%s (custom "%s", day %j) → %s', (key, text, day, value) => {
		expect(calcRateValue(key, record, text, day)).toBe(value);
	});

	it('an empty record has no rates', () => {
		expect(calcRateValue('oficial', null, '')).toBe(0);
	});

	it.each([
		['36,5', { ok: true, text: '= 36,50 Bs/$' }],
		['36.5', { ok: true, text: '= 365,00 Bs/$' }],
		['1.500', { ok: true, text: '= 1.500,00 Bs/$' }],
		['36,1234', { ok: true, text: '= 36,1234 Bs/$' }],
		['0', { ok: false, text: 'Escribe una tasa mayor que 0' }],
		['abc', { ok: false, text: 'Escribe una tasa mayor que 0' }],
		['  ', null]
	])('typing "%s" reads back %j', (text, echo) => {
		expect(customRateEcho(text)).toEqual(echo);
	});
});

describe('Convertir', () => {
	const base: Conversion = {
		amount: 10,
		direction: 'toBs',
		key: 'oficial',
		rate: 36.5,
		pastDate: null
	};

	it.each([
		[base, 365, '$ 10,00 = Bs. 365,00\nTasa: Dólar BCV 36,50 Bs/$'],
		[
			{ ...base, amount: 365, direction: 'fromBs' },
			10,
			'Bs. 365,00 = $ 10,00\nTasa: Dólar BCV 36,50 Bs/$'
		],
		[{ ...base, key: 'euro', rate: 39.8 }, 398, '€ 10,00 = Bs. 398,00\nTasa: Euro BCV 39,80 Bs/€'],
		[
			{ ...base, pastDate: '2024-05-14', rate: 36.4 },
			364,
			'$ 10,00 = Bs. 364,00\nTasa: Dólar BCV (14/05/2024) 36,40 Bs/$'
		],
		[{ ...base, key: 'custom', rate: 40 }, 400, '$ 10,00 = Bs. 400,00\nTasa: Mi tasa 40,00 Bs/$'],
		[{ ...base, rate: 0 }, null, null]
	] as const)('%j → %s', (c, result, text) => {
		expect(convertedAmount(c)).toBe(result);
		expect(conversionText(c)).toBe(text);
	});

	it('shares the same text on WhatsApp with a heading', () => {
		const url = whatsappShareUrl(base);
		expect(url?.startsWith('https://wa.me/?text=')).toBe(true);
		const text = decodeURIComponent(url!.slice('https://wa.me/?text='.length));
		expect(text).toBe(
			'*Conversión de moneda*\n\n$ 10,00 = Bs. 365,00\nTasa: Dólar BCV 36,50 Bs/$\n\nCalculado con Negova App'
		);
		expect(whatsappShareUrl({ ...base, rate: 0 })).toBeNull();
	});
});

describe('which past day a rate takes', () => {
	it.each([
		['oficial', past, '2024-05-14'],
		['euro', past, '2024-05-14'],
		['paralelo', past, null],
		['promedio', past, null],
		['custom', past, null],
		['oficial', null, null]
	] as const)('%s with %j → %s', (key, day, fecha) => {
		expect(rateDay(key, day)?.fecha ?? null).toBe(fecha);
	});
});
