import { describe, expect, it } from 'vitest';
import { asUtc, auditDateTime } from './audit-dates';
import { auditDetail, withSummary } from './audit-detail';
import { activeFilterCount, historialFiltros, NO_FILTERS } from './audit-filters';
import { auditRow } from './audit-row';
import { historialPage } from './historial-page';
import { closed, NO_SALES, sesion } from './test-support';

const WAREHOUSES = [{ _id: 'w1', nombre: 'Tienda Centro' }];
const movement = (concepto: string, monto_usd: number, monto_bs: number) => ({
	_id: concepto,
	concepto,
	monto_usd,
	monto_bs,
	fecha: '2026-03-05T16:05:00Z'
});

describe('audit dates, in Caracas time', () => {
	it.each([
		['2026-03-05T14:30:00Z', '05/03/2026, 10:30'],
		// Without a zone the stamp is UTC, on a device in any zone.
		['2026-03-05T14:30:00', '05/03/2026, 10:30'],
		['2026-03-05 14:30:00.123', '05/03/2026, 10:30'],
		['2026-03-06T02:15:00+00:00', '05/03/2026, 22:15'],
		['2026-03-05T22:15:00-04:00', '05/03/2026, 22:15'],
		['', null],
		[null, null],
		['ayer', null]
	])('%j shows %j', (stamp, shown) => {
		expect(auditDateTime(stamp)).toBe(shown);
	});

	it('leaves stamps that carry a zone as they are', () => {
		expect(asUtc('2026-03-05T14:30:00-04:00')).toBe('2026-03-05T14:30:00-04:00');
		expect(asUtc('2026-03-05T14:30:00')).toBe('2026-03-05T14:30:00Z');
	});
});

describe('audit filters', () => {
	it.each([
		[{}, 0, { warehouse_id: null, desde: null, hasta: null }],
		[{ warehouse_id: 'w1' }, 1, { warehouse_id: 'w1', desde: null, hasta: null }],
		[
			{ desde: '2026-03-01', hasta: '2026-03-31' },
			2,
			{
				warehouse_id: null,
				desde: '2026-03-01',
				hasta: '2026-03-31'
			}
		],
		[
			{ warehouse_id: 'w1', hasta: '2026-03-31' },
			2,
			{
				warehouse_id: 'w1',
				desde: null,
				hasta: '2026-03-31'
			}
		],
		[
			{ warehouse_id: 'w1', desde: '2026-03-01', hasta: '2026-03-31' },
			3,
			{
				warehouse_id: 'w1',
				desde: '2026-03-01',
				hasta: '2026-03-31'
			}
		]
	])('%j: %i active, sent as %j', (set, count, sent) => {
		const filters = { ...NO_FILTERS, ...set };
		expect(activeFilterCount(filters)).toBe(count);
		expect(historialFiltros(filters)).toEqual(sent);
	});
});

describe('a row of the audit table', () => {
	it('shows an open shift as running, with nothing declared', () => {
		expect(auditRow(sesion(), WAREHOUSES)).toEqual({
			id: 'a1',
			sede: 'Tienda Centro',
			apertura: '05/03/2026, 10:30',
			cierre: 'En curso',
			inicialUsd: '$20,00',
			declarado: '—',
			diferencia: '—',
			descuadre: false,
			abierta: true,
			estado: 'Abierta'
		});
	});

	it.each([
		['square', { usd: 100, bs: 500 }, '—', false],
		['within the tolerance', { usd: 100.004, bs: 500 }, '—', false],
		['short in dollars', { usd: 99.99, bs: 500 }, '-$0,01 / Bs. 0,00', true],
		['over in bolívares', { usd: 100, bs: 520.5 }, '$0,00 / +Bs. 20,50', true],
		['short and over', { usd: 98.5, bs: 600 }, '-$1,50 / +Bs. 100,00', true]
	])('closed %s: difference %s', (_name, declarado, diferencia, descuadre) => {
		const row = auditRow(closed({ usd: 100, bs: 500 }, declarado), WAREHOUSES);
		expect(row).toMatchObject({ cierre: '05/03/2026, 19:10', diferencia, descuadre });
		expect(row.estado).toBe('Cerrada');
	});

	it('shows what was declared on a closed shift', () => {
		const row = auditRow(closed({ usd: 10, bs: 0 }, { usd: 1234.5, bs: 36.5 }), WAREHOUSES);
		expect(row.declarado).toBe('$1.234,50 / Bs. 36,50');
	});

	it.each([
		['an organization-wide shift', null],
		['a warehouse no longer listed', 'w9']
	])('names %s "Sede Principal"', (_name, warehouseId) => {
		expect(auditRow(sesion({ warehouse_id: warehouseId }), WAREHOUSES).sede).toBe('Sede Principal');
	});
});

describe('paging of the history', () => {
	it('takes counts and pages from the service', () => {
		const answer = {
			data: { sesiones: [sesion()] },
			meta: { total: 31, pages: 3, page: 3, per_page: 15 }
		};
		expect(historialPage(answer, 3).meta).toEqual({ total: 31, pages: 3, page: 3, per_page: 15 });
	});

	it('reads an answer without meta or sessions as what it holds', () => {
		expect(historialPage({ data: { sesiones: [sesion()] } }, 2)).toEqual({
			sesiones: [sesion()],
			meta: { page: 2, per_page: 15, total: 16, pages: 2 }
		});
		expect(historialPage({ data: null }, 1).sesiones).toEqual([]);
	});
});

describe('the detail of a shift', () => {
	it('an open shift without its summary: running, nothing expected or declared yet', () => {
		const detail = auditDetail(sesion(), WAREHOUSES);
		expect(detail).toMatchObject({
			title: 'Detalle de Jornada — Tienda Centro',
			apertura: '05/03/2026, 10:30',
			cierre: 'Turno Activo',
			fondoInicial: '$20,00 / Bs. 730,00',
			esperado: 'En curso',
			declarado: 'En curso',
			diferencia: null,
			nota: null,
			ventas: null
		});
	});

	it('an open shift takes expected cash and movements from its summary', () => {
		const egreso = movement('Limpieza', 5, 0);
		const ingreso = movement('Fondo extra', 0, 200);
		const live = withSummary(sesion({ egresos: [] }), {
			monto_inicial: { usd: 20, bs: 730 },
			monto_esperado_cierre: { usd: 45, bs: 930 },
			monto_real_declarado: null,
			diferencia: null,
			total_ingresos: { usd: 0, bs: 200 },
			total_egresos: { usd: 5, bs: 0 },
			ingresos: [ingreso],
			egresos: [egreso],
			ventas_calculadas: { ...NO_SALES, efectivo_usd: 30 }
		});
		const detail = auditDetail(live, WAREHOUSES);
		expect(detail.esperado).toBe('$45,00 / Bs. 930,00');
		expect(detail.declarado).toBe('En curso');
		// The live sales are not the closed shift's breakdown.
		expect(detail.ventas).toBeNull();
		expect(detail.egresos).toEqual([
			{ id: 'Limpieza', concepto: 'Limpieza', fecha: '05/03/2026, 12:05', montos: ['-$5,00'] }
		]);
		expect(detail.ingresos.map((l) => l.montos)).toEqual([['+Bs. 200,00']]);
	});

	it.each([
		[
			'a difference with its justification',
			{ usd: 99, bs: 500 },
			'Faltó un dólar',
			{ usd: '-$1,00', bs: 'Bs. 0,00' },
			{ label: 'Justificación del cajero:', text: '“Faltó un dólar”' }
		],
		[
			'a surplus',
			{ usd: 100, bs: 510 },
			'Vuelto',
			{ usd: '$0,00', bs: '+Bs. 10,00' },
			{ label: 'Justificación del cajero:', text: '“Vuelto”' }
		],
		[
			'no difference but a note',
			{ usd: 100, bs: 500 },
			'  Todo en orden ',
			null,
			{ label: 'Observaciones de cierre:', text: '“Todo en orden”' }
		],
		['no difference and no note', { usd: 100, bs: 500 }, '', null, null]
	])('a closed shift with %s', (_name, declarado, notas_cierre, diferencia, nota) => {
		const detail = auditDetail(
			closed({ usd: 100, bs: 500 }, declarado, { notas_cierre }),
			WAREHOUSES
		);
		expect(detail).toMatchObject({ cierre: '05/03/2026, 19:10', diferencia, nota });
		expect(detail.esperado).toBe('$100,00 / Bs. 500,00');
		expect(detail.ventas).toEqual(NO_SALES);
	});

	it('shows each movement amount only when above 0, with its sign', () => {
		const detail = auditDetail(
			closed(
				{ usd: 1, bs: 1 },
				{ usd: 1, bs: 1 },
				{
					egresos: [movement('Transporte', 2.5, 91.25)],
					ingresos: [movement('Cambio', 0, 40)]
				}
			),
			WAREHOUSES
		);
		expect(detail.egresos[0]?.montos).toEqual(['-$2,50', '-Bs. 91,25']);
		expect(detail.ingresos[0]?.montos).toEqual(['+Bs. 40,00']);
	});
});
