import { describe, expect, it } from 'vitest';
import {
	cheapestPurchaseText,
	costHistoryOf,
	costTrendText,
	entryDate,
	entryRow,
	priceNote,
	weightedAverage,
	type StockEntry
} from './cost-history';

let next = 0;
const entry = (members: Partial<StockEntry>): StockEntry => ({ _id: `e${next++}`, ...members });

describe('the weighted average unit cost', () => {
	const entries = [
		entry({ cantidad: 10, costo_usd: 2, costo_bs: 73 }),
		entry({ cantidad: 30, costo_usd: 4, costo_bs: 146 }),
		// Without a quantity or a cost an entry weighs nothing.
		entry({ cantidad: 0, costo_usd: 100 }),
		entry({ cantidad: 5, costo_usd: null })
	];

	it('weighs each unit cost by its quantity', () => {
		expect(weightedAverage(entries, 'costo_usd')).toBe(3.5);
		expect(weightedAverage(entries, 'costo_bs')).toBe(127.75);
		expect(weightedAverage([], 'costo_usd')).toBe(0);
	});

	it("shows the service's averages, and works them out only when it sent none", () => {
		expect(
			costHistoryOf({
				pedidos: entries,
				total: 4,
				costo_promedio_usd: 3.25,
				costo_promedio_bs: 120
			})
		).toMatchObject({ total: 4, costo_promedio_usd: 3.25, costo_promedio_bs: 120 });
		expect(costHistoryOf({ pedidos: entries })).toMatchObject({
			total: 4,
			costo_promedio_usd: 3.5,
			costo_promedio_bs: 127.75
		});
	});

	it.each([null, {}, { pedidos: 'x' }, { pedidos: [null, 3, { notas: 'sin id' }] }])(
		'reads %j as no entries',
		(data) => {
			expect(costHistoryOf(data)).toEqual({
				pedidos: [],
				total: 0,
				costo_promedio_usd: 0,
				costo_promedio_bs: 0
			});
		}
	);
});

describe('the price against the average cost', () => {
	it.each([
		['a margin', 4, 5, { kind: 'margin', price: '$5,00', margin: '+25% margen' }],
		['a thin margin', 4, 4.4, { kind: 'margin', price: '$4,40', margin: '+10% margen' }],
		['a fractional margin', 3, 4, { kind: 'margin', price: '$4,00', margin: '+33,3% margen' }],
		['no margin', 4, 4, { kind: 'margin', price: '$4,00', margin: '+0% margen' }],
		[
			'a loss',
			4,
			3.25,
			{
				kind: 'loss',
				text: 'Tu precio de venta ($3,25) está por debajo de tu costo promedio ($4,00). Estás perdiendo $0,75 por unidad vendida.'
			}
		],
		['no average', 0, 5, null],
		['no price', 4, null, null],
		['a price of 0', 4, 0, null]
	])('%s', (_what, average, price, expected) => {
		expect(priceNote(average, price)).toEqual(expected);
	});
});

describe('the cheapest purchase', () => {
	it('names the supplier of the lowest unit cost among entries with both', () => {
		const entries = [
			entry({ costo_usd: 3, proveedor: 'Alimentos Polar' }),
			entry({ costo_usd: 1, proveedor: '' }),
			entry({ costo_usd: 0, proveedor: 'Regalo' }),
			entry({ costo_usd: 2.5, proveedor: ' Distribuidora Caracas ' }),
			entry({ costo_usd: 2.5, proveedor: 'Mayorista' })
		];
		expect(cheapestPurchaseText(entries)).toBe(
			'Tu compra más económica fue con Distribuidora Caracas a $2,50/u.'
		);
	});

	it('says nothing without a supplier', () => {
		expect(cheapestPurchaseText([entry({ costo_usd: 2 })])).toBeNull();
	});
});

describe('the cost trend', () => {
	// The service lists the newest first; the trend goes by the date text.
	it.each([
		[
			'a rise',
			[
				entry({ fecha_pedido: '2024-03-01', costo_usd: 5 }),
				entry({ fecha_pedido: '2024-01-15', costo_usd: 4 })
			],
			'El costo por unidad subió de $4,00 a $5,00 desde tu primera compra (+25%).'
		],
		[
			'a fall, ignoring entries without cost',
			[
				entry({ fecha_pedido: '2024-02-10', costo_usd: 0 }),
				entry({ fecha_pedido: '2024-02-01', costo_usd: 3.5 }),
				entry({ fecha_pedido: '2023-12-24', costo_usd: 4 })
			],
			'El costo por unidad bajó de $4,00 a $3,50 desde tu primera compra (-12,5%).'
		],
		['one purchase', [entry({ fecha_pedido: '2024-01-01', costo_usd: 4 })], null],
		[
			'no change',
			[
				entry({ fecha_pedido: '2024-01-01', costo_usd: 4 }),
				entry({ fecha_pedido: '2024-02-01', costo_usd: 4 })
			],
			null
		]
	])('%s', (_what, entries, expected) => {
		expect(costTrendText(entries)).toBe(expected);
	});
});

describe('an entry in the table', () => {
	it('shows a plain entry with its rate, supplier and notes', () => {
		const row = entryRow(
			entry({
				_id: 'a',
				fecha_pedido: '2024-05-10',
				cantidad: 12,
				costo_usd: 1.5,
				costo_bs: 54.75,
				tasa_tipo: 'oficial',
				tasa_valor: 36.5,
				proveedor: 'Polar',
				notas: 'Lote 7'
			})
		);
		expect(row).toEqual({
			id: 'a',
			fecha: '10/05/2024',
			cantidad: '12',
			usd: { main: '$1,50', perUnit: null },
			bs: { main: 'Bs. 54,75', perUnit: null },
			tasa: 'Dólar BCV 36,50',
			proveedor: 'Polar',
			notas: 'Lote 7',
			deletable: true
		});
	});

	it('shows a pack entry by packs, with the unit cost in parentheses', () => {
		const row = entryRow(
			entry({
				cantidad: 48,
				costo_usd: 0.5,
				costo_bs: 18.25,
				presentacion_nombre: 'Caja',
				factor_presentacion: 24,
				cantidad_presentaciones: 2,
				costo_presentacion_usd: 12,
				costo_presentacion_bs: 438
			})
		);
		expect(row).toMatchObject({
			cantidad: '2 Caja',
			usd: { main: '$12,00', perUnit: '($0,50/u.)' },
			bs: { main: 'Bs. 438,00', perUnit: '(Bs. 18,25/u.)' }
		});
	});

	it('works out the packs and the pack cost when the entry lacks them', () => {
		const row = entryRow(
			entry({ cantidad: 36, costo_usd: 0.5, presentacion_nombre: 'Caja', factor_presentacion: 24 })
		);
		expect(row).toMatchObject({
			cantidad: '1,5 Caja',
			usd: { main: '$12,00', perUnit: '($0,50/u.)' }
		});
	});

	it.each([
		['a factor of 1', { presentacion_nombre: 'Unidad', factor_presentacion: 1 }],
		['no pack name', { factor_presentacion: 24 }]
	])('counts base units for %s', (_what, members) => {
		expect(entryRow(entry({ cantidad: 5, costo_usd: 2, ...members }))).toMatchObject({
			cantidad: '5',
			usd: { main: '$2,00', perUnit: null }
		});
	});

	it.each([
		['nothing given', {}, { fecha: '—', cantidad: '—', tasa: '—', proveedor: '—', notas: '—' }],
		['the notes "None"', { notas: 'None' }, { notas: '—' }],
		['a rate type alone', { tasa_tipo: 'paralelo' }, { tasa: 'USDT' }],
		[
			'an unknown rate type',
			{ tasa_tipo: 'mayorista', tasa_valor: 41 },
			{ tasa: 'mayorista 41,00' }
		],
		[
			'a rate type named like an object member',
			{ tasa_tipo: 'constructor' },
			{ tasa: 'constructor' }
		],
		['a rate value alone', { tasa_valor: 36.5 }, { tasa: '36,50' }],
		['a purchase invoice entry', { compra_id: 'c1' }, { deletable: false }]
	])('shows %s', (_what, members, expected) => {
		expect(entryRow(entry(members))).toMatchObject(expected);
	});

	it.each([
		['2024-05-10', '10/05/2024'],
		['2024-05-11T02:00:00Z', '10/05/2024'],
		['2024-05-10T12:00:00-04:00', '10/05/2024'],
		['ayer', 'ayer'],
		['', '—'],
		[null, '—']
	])('dates %j as %s', (value, expected) => {
		expect(entryDate(value)).toBe(expected);
	});
});
