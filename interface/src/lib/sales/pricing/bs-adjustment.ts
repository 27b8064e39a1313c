// The bolívar amount a person may type for a line instead of the computed one.
import { formatBs, formatNumber, roundToCents } from '$lib/core/money';
import { toScaled } from '$lib/core/money/decimal';
import { centsDifference } from './cart-money';
import { parseSaleAmount } from './sale-amount';
import type { CartLine, PricingConfig } from './types';

/** How far an adjustment may stray from the computed amount, as a share of it. */
const MAX_DEVIATION_PERCENT = 50;
/** Below half a cent an adjustment equals the computed amount. */
const SAME_AMOUNT_THOUSANDTHS = 5n;
const EXACT_DECIMALS = 6;

/** The field shows only with the setting and on lines worth more than 0 bolívares. */
export const adjustable = (
	line: Pick<CartLine, 'computedBs'>,
	config: Pick<PricingConfig, 'allowBsRounding'>
): boolean => config.allowBsRounding && line.computedBs > 0;

/** The typed amount, to the cent, when it differs from the computed one by more than half a cent. */
export function adjustedAmount(text: string | undefined, computedBs: number): number | null {
	const typed = text === undefined ? null : parseSaleAmount(text);
	if (typed === null) return null;
	const apart = toScaled(typed, 3) - toScaled(computedBs, 3);
	const distance = apart < 0n ? -apart : apart;
	return distance > SAME_AMOUNT_THOUSANDTHS ? roundToCents(typed) : null;
}

/**
 * On leaving the field: the accepted text (es-VE, two decimals), or null to remove the
 * adjustment, with the error to show when the amount strays more than 50 % from the computed one.
 */
export function checkBsAdjustment(
	text: string,
	computedBs: number
): { text: string | null; error: string | null } {
	const typed = parseSaleAmount(text);
	if (typed === null) return { text: null, error: null };
	const p = toScaled(typed, EXACT_DECIMALS);
	const c = toScaled(computedBs, EXACT_DECIMALS);
	const apart = p > c ? p - c : c - p;
	if (c > 0n && apart * 100n > c * BigInt(MAX_DEVIATION_PERCENT)) {
		return {
			text: null,
			error: `El ajuste (${formatBs(typed)}) se desvía más de ${MAX_DEVIATION_PERCENT}% del monto calculado (${formatBs(computedBs)}). Se restauró el valor original.`
		};
	}
	return { text: formatNumber(typed), error: null };
}

/** "+Bs. 0,40" or "-Bs. 0,40" beside an adjusted line; null when the line is not adjusted. */
export function adjustmentDifference(
	line: Pick<CartLine, 'adjustedBs' | 'computedBs'>
): string | null {
	if (line.adjustedBs === null) return null;
	const difference = centsDifference(line.adjustedBs, line.computedBs);
	return difference > 0 ? `+${formatBs(difference)}` : formatBs(difference);
}
