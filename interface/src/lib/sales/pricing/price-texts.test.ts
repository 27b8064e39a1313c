import { describe, expect, it } from 'vitest';
import { priceBadge, priceBreakdown, vatBadgeText, type CustomerDiscount } from '.';

type Priced = Parameters<typeof priceBreakdown>[0];

const line = (over: Partial<Priced>): Priced => ({
	nombre: 'Refresco',
	presentationName: 'Caja',
	listPrice: 10,
	volumePrice: null,
	unitPrice: 10,
	discountApplied: 0,
	customerDiscount: null,
	...over
});
const entry = (tipo: CustomerDiscount['tipo'], valor: number): CustomerDiscount => ({
	producto_id: 'p1',
	presentacion_id: null,
	tipo,
	valor
});

const atList = line({});
const volume = line({ volumePrice: 9.5, unitPrice: 9.5 });
const percent = line({
	unitPrice: 9,
	discountApplied: 1,
	customerDiscount: entry('porcentaje', 10)
});
const fixedPrice = line({
	unitPrice: 7.25,
	discountApplied: 2.75,
	customerDiscount: entry('precio_fijo', 7.25)
});
const both = line({
	volumePrice: 9.5,
	unitPrice: 9,
	discountApplied: 0.5,
	customerDiscount: entry('porcentaje', 5.25)
});
const dearerFixed = line({
	volumePrice: 9.5,
	unitPrice: 9.5,
	customerDiscount: entry('precio_fijo', 12)
});
const zeroPercent = line({ customerDiscount: entry('porcentaje', 0) });

describe('priceBadge', () => {
	it.each([
		['a line at list price', atList, null],
		['a volume price', volume, 'Vol. (−$0,50)'],
		['a customer discount', percent, 'Desc. (−$1,00)'],
		['both', both, 'Vol.+Desc. (−$1,00)'],
		['a fixed price that lowers nothing', dearerFixed, 'Vol. (−$0,50)'],
		['an explicit 0 %', zeroPercent, null]
	])('%s → %s', (_, l, badge) => {
		expect(priceBadge(l)).toBe(badge);
	});

	it('falls back to "Precio" for a lower price that is neither', () => {
		expect(priceBadge(line({ unitPrice: 9, discountApplied: 1 }))).toBe('Precio (−$1,00)');
	});
});

describe('priceBreakdown', () => {
	it.each([
		[
			'a volume price',
			volume,
			['Sin descuento: $10,00', 'Precio por volumen: $9,50 (−$0,50)'],
			false,
			'$9,50'
		],
		[
			'a percentage',
			percent,
			['Sin descuento: $10,00', 'Desc. cliente 10%: −$1,00'],
			false,
			'$9,00'
		],
		[
			'a fixed price',
			fixedPrice,
			['Sin descuento: $10,00', 'Precio fijo cliente: $7,25'],
			false,
			'$7,25'
		],
		[
			'a percentage on a volume price',
			both,
			[
				'Sin descuento: $10,00',
				'Precio por volumen: $9,50 (−$0,50)',
				'Desc. cliente 5,25%: −$0,50'
			],
			true,
			'$9,00'
		],
		[
			'a fixed price that lowers nothing',
			dearerFixed,
			['Sin descuento: $10,00', 'Precio por volumen: $9,50 (−$0,50)'],
			false,
			'$9,50'
		]
	])('lists %s', (_, l, rows, warning, final) => {
		expect(priceBreakdown(l)).toEqual({
			heading: 'Refresco (Caja)',
			rows,
			warning,
			final: `Precio final: ${final}`
		});
	});
});

describe('vatBadgeText', () => {
	it.each([
		[16, 'IVA 16%'],
		[8.5, 'IVA 8,5%'],
		[12.75, 'IVA 12,75%'],
		[0, 'IVA 0%']
	])('%s → %s', (rate, text) => {
		expect(vatBadgeText(rate)).toBe(text);
	});
});
