import { describe, expect, it } from 'vitest';
import type { SesionCaja } from '$lib/core/api';
import { movementError, movementRequest, movementRows } from './movements';

describe('a cash movement', () => {
	it.each([
		['ingreso', '', 5, 0, 'Debe ingresar un concepto para el ingreso.'],
		['egreso', '   ', 5, 0, 'Debe ingresar un concepto para el egreso.'],
		['egreso', 'Taxi', -5, 0, 'El monto del egreso no puede ser negativo.'],
		['ingreso', 'Cambio', 10, -1, 'El monto del ingreso no puede ser negativo.'],
		['egreso', 'Taxi', 0, 0, 'El monto del egreso debe ser mayor a cero.'],
		['egreso', 'Limpieza', 0, 150, null],
		['ingreso', 'Fondo extra', 20, 0, null]
	] as const)('%s "%s" %s / %s → %s', (kind, concepto, usd, bs, error) => {
		expect(movementError(kind, concepto, usd, bs)).toBe(error);
	});

	it('is sent with its concept trimmed', () => {
		expect(movementRequest('s1', '  Taxi ', 0, 150)).toEqual({
			session_id: 's1',
			monto_usd: 0,
			monto_bs: 150,
			concepto: 'Taxi'
		});
	});
});

describe('the movements of a shift', () => {
	const movement = (concepto: string, fecha: string) => ({
		_id: concepto,
		concepto,
		monto_usd: 1,
		monto_bs: 0,
		fecha
	});

	it('lists incomes and expenses together, newest first, a stamp without zone read as UTC', () => {
		const session = {
			ingresos: [movement('Abono', '2025-06-01T14:00:00Z')],
			egresos: [
				// 13:30 UTC is later than 09:00 in Caracas (13:00 UTC).
				movement('Taxi', '2025-06-01T13:30:00'),
				movement('Limpieza', '2025-06-01T09:00:00-04:00')
			]
		} as unknown as SesionCaja;
		expect(movementRows(session).map((r) => [r.concepto, r.kind, r.time])).toEqual([
			['Abono', 'ingreso', expect.stringMatching(/^10:00/)],
			['Taxi', 'egreso', expect.stringMatching(/^09:30/)],
			['Limpieza', 'egreso', expect.stringMatching(/^09:00/)]
		]);
	});
});
