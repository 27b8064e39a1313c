// Amounts of a shift as the audit writes them: dollars and bolívares side by side.
import type { MontoCaja } from '$lib/core/api';
import { formatBs, formatUsd } from '$lib/core/money';

/** Within a cent's rounding, declared and expected cash agree. */
const TOLERANCE = 0.009;

/** Whether either currency is off by more than the tolerance. */
export const hasDifference = (diferencia: MontoCaja | null | undefined): boolean =>
	diferencia !== null &&
	diferencia !== undefined &&
	(Math.abs(diferencia.usd) > TOLERANCE || Math.abs(diferencia.bs) > TOLERANCE);

/** "$10,00 / Bs. 365,00". */
export const pairText = (monto: MontoCaja): string =>
	`${formatUsd(monto.usd)} / ${formatBs(monto.bs)}`;

/** "+" before an amount above the tolerance; negatives carry their own "-". */
export const signed = (amount: number, format: (amount: number) => string): string =>
	amount > TOLERANCE ? `+${format(amount)}` : format(amount);

/** "+$1,50 / -Bs. 20,00". */
export const signedPairText = (monto: MontoCaja): string =>
	`${signed(monto.usd, formatUsd)} / ${signed(monto.bs, formatBs)}`;
