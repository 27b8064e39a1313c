// The count at the end of a shift: the figures the service expects, the cash declared against
// them, and whether a difference needs a justification.
import type { MontoCaja } from '$lib/core/api';
import { cashDifference, SQUARE_TOLERANCE } from './amounts';

/** The closing summary as the wizard shows it; whatever the service left out is 0. */
export interface ClosingFigures {
	inicial: MontoCaja;
	ventas: MontoCaja;
	ingresos: MontoCaja;
	egresos: MontoCaja;
	esperado: MontoCaja;
}

/** How one currency's count came out. */
export type CountState = 'cuadrado' | 'faltante' | 'sobrante';

export interface Count {
	difference: MontoCaja;
	usd: CountState;
	bs: CountState;
	/** What a justification must explain; null when the count is square in both currencies. */
	kind: 'faltante' | 'sobrante' | null;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

const amount = (value: unknown): number =>
	typeof value === 'number' && Number.isFinite(value) ? value : 0;

const monto = (value: unknown): MontoCaja => {
	const pair = isRecord(value) ? value : {};
	return { usd: amount(pair.usd), bs: amount(pair.bs) };
};

export const ZERO: MontoCaja = { usd: 0, bs: 0 };

/** The figures of the `data` of a closing summary. */
export function closingFigures(summary: unknown): ClosingFigures {
	const s = isRecord(summary) ? summary : {};
	const ventas = isRecord(s.ventas_calculadas) ? s.ventas_calculadas : {};
	return {
		inicial: monto(s.monto_inicial),
		ventas: { usd: amount(ventas.efectivo_usd), bs: amount(ventas.efectivo_bs) },
		ingresos: monto(s.total_ingresos),
		egresos: monto(s.total_egresos),
		esperado: monto(s.monto_esperado_cierre)
	};
}

export function countState(difference: number): CountState {
	if (difference < -SQUARE_TOLERANCE) return 'faltante';
	return difference > SQUARE_TOLERANCE ? 'sobrante' : 'cuadrado';
}

/** The declared cash against the expected: a shortage in either currency makes it "faltante". */
export function count(declared: MontoCaja, expected: MontoCaja): Count {
	const difference = {
		usd: cashDifference(declared.usd, expected.usd),
		bs: cashDifference(declared.bs, expected.bs)
	};
	const usd = countState(difference.usd);
	const bs = countState(difference.bs);
	const states = [usd, bs];
	const kind = states.includes('faltante')
		? 'faltante'
		: states.includes('sobrante')
			? 'sobrante'
			: null;
	return { difference, usd, bs, kind };
}
