import { describe, expect, it } from 'vitest';
import type { Almacen, TransferCandidateProduct } from '$lib/core/api';
import { parseAmount } from '$lib/ui';
import {
	foldText,
	openingRoute,
	quantityInput,
	routeForItem,
	routeFrom,
	SEARCH_LIMIT,
	searchItems,
	transferRequest,
	warehouseOptionLabel
} from './transfer-rules';

const wh = (id: string, nombre = id, is_default = false): Almacen => ({
	_id: id,
	nombre,
	is_default
});
const warehouses = [wh('a', 'Principal', true), wh('b', 'Norte'), wh('c', 'Sur')];

const product = (extra: Partial<TransferCandidateProduct> = {}): TransferCandidateProduct => ({
	_id: 'p1',
	nombre: 'Café molido',
	categoria: 'Bebidas',
	unidad: 'paq',
	total_stock: 10,
	stocks_by_warehouse: { a: 10 },
	...extra
});

describe('the item search', () => {
	const items = [
		product(),
		product({ _id: 'p2', nombre: 'Azúcar', categoria: 'Víveres' }),
		product({ _id: 'p3', nombre: 'Jugo', categoria: 'Bebidas Frías' })
	];

	it.each([
		['cafe', ['Café molido']],
		['  CAFÉ ', ['Café molido']],
		['viveres', ['Azúcar']],
		['bebidas', ['Café molido', 'Jugo']],
		['', ['Café molido', 'Azúcar', 'Jugo']],
		['pan', []]
	])('"%s" finds %j by name or category, whatever the accents and case', (text, names) => {
		expect(searchItems(items, text).map((i) => i.nombre)).toEqual(names);
	});

	it('lists at most 50 items', () => {
		const many = Array.from({ length: 80 }, (_, i) =>
			product({ _id: `p${i}`, nombre: `Item ${i}` })
		);
		expect(SEARCH_LIMIT).toBe(50);
		expect(searchItems(many, 'item')).toHaveLength(50);
	});

	it('folds decomposed and composed accents alike', () => {
		expect(foldText('Cafe\u0301')).toBe(foldText('Café'));
	});
});

describe('where the transfer goes', () => {
	it.each([
		{
			case: 'the first warehouse without a source given',
			from: null,
			route: { from: 'a', to: 'b' }
		},
		{
			case: 'the given source, and the first other as destination',
			from: 'b',
			route: { from: 'b', to: 'a' }
		},
		{
			case: 'the first warehouse when the given one is not listed',
			from: 'zz',
			route: { from: 'a', to: 'b' }
		}
	])('on opening: $case', ({ from, route }) => {
		expect(openingRoute(warehouses, from)).toEqual(route);
	});

	it('has no route without warehouses, and no destination with only one', () => {
		expect(openingRoute([], null)).toEqual({ from: '', to: '' });
		expect(openingRoute([wh('a')], null)).toEqual({ from: 'a', to: '' });
	});

	it.each([
		{
			case: 'its only stock in the third warehouse moves the source there',
			stocks: { c: 4 },
			route: { from: 'c', to: 'a' }
		},
		{
			case: 'the first listed warehouse holding some wins',
			stocks: { c: 4, b: 2, a: 0 },
			route: { from: 'b', to: 'a' }
		},
		{
			case: 'stock nowhere, or only in unlisted warehouses, leaves the route',
			stocks: { gone: 9, a: -1 },
			route: { from: 'b', to: 'c' }
		}
	] as { case: string; stocks: Record<string, number>; route: object }[])(
		'choosing an item: $case',
		({ stocks, route }) => {
			const item = product({ stocks_by_warehouse: stocks });
			expect(routeForItem(item, warehouses, { from: 'b', to: 'c' })).toEqual(route);
		}
	);

	it.each([
		{ to: 'c', from: 'b', route: { from: 'b', to: 'c' } },
		{ to: 'b', from: 'b', route: { from: 'b', to: 'a' } },
		{ to: '', from: 'c', route: { from: 'c', to: 'a' } }
	])('a new source $from keeps destination $to unless it collides', ({ to, from, route }) => {
		expect(routeFrom(warehouses, { from: 'a', to }, from)).toEqual(route);
	});

	it('marks the main warehouse in the selectors', () => {
		expect(warehouses.map(warehouseOptionLabel)).toEqual(['Principal (Principal)', 'Norte', 'Sur']);
	});
});

describe('checking a transfer before it goes', () => {
	const ready = { item: product(), cantidad: 3, from: 'a', to: 'b', nota: '' };

	it.each([
		{
			case: 'no item',
			draft: { item: null },
			error: 'Selecciona el producto o insumo a transferir'
		},
		{
			case: 'no quantity',
			draft: { cantidad: null },
			error: 'Ingresa una cantidad válida mayor a 0'
		},
		{ case: 'zero', draft: { cantidad: 0 }, error: 'Ingresa una cantidad válida mayor a 0' },
		{
			case: 'a negative quantity',
			draft: { cantidad: -2 },
			error: 'Ingresa una cantidad válida mayor a 0'
		},
		{
			case: 'a fraction of a product sold by units',
			draft: { cantidad: 1.5 },
			error: 'La cantidad debe ser un número entero para este producto'
		},
		{
			case: 'one unit above the source stock',
			draft: { cantidad: 11 },
			error: 'La cantidad (11 paq) supera el stock disponible en el origen (10 paq)'
		},
		{
			case: 'a weighed product above its stock, in es-VE figures and "uds" without a unit',
			draft: {
				item: product({ sold_by_weight: true, unidad: '', stocks_by_warehouse: { a: 1234.5 } }),
				cantidad: 1234.75
			},
			error: 'La cantidad (1.234,75 uds) supera el stock disponible en el origen (1.234,5 uds)'
		},
		{
			case: 'no source (its stock counts as 0, so the quantity is told first)',
			draft: { from: '' },
			error: 'La cantidad (3 paq) supera el stock disponible en el origen (0 paq)'
		},
		{
			case: 'no destination',
			draft: { to: '' },
			error: 'Selecciona el almacén de origen y destino'
		},
		{
			case: 'the same warehouse on both sides',
			draft: { to: 'a' },
			error: 'El almacén de origen y destino no pueden ser iguales'
		}
	])('refuses $case', ({ draft, error }) => {
		expect(transferRequest({ ...ready, ...draft })).toEqual({ error });
	});

	it.each([
		{ case: 'exactly the source stock', draft: { cantidad: 10 }, cantidad: 10 },
		{
			case: 'a fraction of a product sold by weight',
			draft: { item: product({ sold_by_weight: true }), cantidad: 2.5 },
			cantidad: 2.5
		}
	])('accepts $case', ({ draft, cantidad }) => {
		expect(transferRequest({ ...ready, ...draft })).toEqual({
			body: {
				tipo_item: 'producto',
				item_id: 'p1',
				from_warehouse_id: 'a',
				to_warehouse_id: 'b',
				cantidad
			}
		});
	});

	it.each([
		['  Reposición de barra  ', { nota: 'Reposición de barra' }],
		['   ', {}]
	])('sends the note %j trimmed, or not at all', (nota, sent) => {
		const built = transferRequest({ ...ready, nota });
		expect('body' in built && built.body).toEqual({
			tipo_item: 'producto',
			item_id: 'p1',
			from_warehouse_id: 'a',
			to_warehouse_id: 'b',
			cantidad: 3,
			...sent
		});
	});

	it.each([12, 1234.5, 0.125])(
		'fills "Transferir todo" with %s as the quantity field reads it back',
		(n) => {
			expect(parseAmount(quantityInput(n))).toBe(n);
		}
	);
});
