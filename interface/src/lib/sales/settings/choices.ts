// Switching payment methods and metric cards on and off.
import { MAX_METRICS } from '../config';
import { PAYMENT_METHODS } from '../payment-methods';

export const LAST_METHOD = 'Debe quedar al menos un método habilitado.';

/** The enabled methods, in the list's order, after switching one; null when none would be left. */
export function switchPaymentMethod(
	enabled: readonly string[],
	value: string,
	on: boolean
): string[] | null {
	const next = PAYMENT_METHODS.map((m) => m.value).filter((v) =>
		v === value ? on : enabled.includes(v)
	);
	return next.length ? next : null;
}

/** The chosen metrics after a tap on `id`: off when chosen, on while fewer than four are. */
export function toggleMetric(chosen: readonly string[], id: string): string[] {
	if (chosen.includes(id)) return chosen.filter((c) => c !== id);
	return chosen.length < MAX_METRICS ? [...chosen, id] : [...chosen];
}
