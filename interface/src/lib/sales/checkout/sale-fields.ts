// The business's own sale fields: how each is labelled, what a found customer fills in, and
// which required one is still empty.
import type { CustomSaleField } from '$lib/core/api';

export const fieldMark = (field: CustomSaleField): string => (field.requerido ? '*' : '(opcional)');

export const fieldPlaceholder = (field: CustomSaleField): string =>
	field.requerido ? 'Requerido' : '(opcional)';

/** The form's values with each remembered field replaced by the customer's (or emptied). */
export function rememberedValues(
	fields: readonly CustomSaleField[],
	current: Record<string, string>,
	customer: Record<string, string>
): Record<string, string> {
	const values = { ...current };
	for (const field of fields) {
		if (field.recordar_cliente) values[field.id] = customer[field.id] ?? '';
	}
	return values;
}

/** The values worth sending, trimmed; null when none has one. */
export function filledValues(values: Record<string, string>): Record<string, string> | null {
	const filled = Object.entries(values)
		.map(([id, value]) => [id, value.trim()] as const)
		.filter(([, value]) => value !== '');
	return filled.length ? Object.fromEntries(filled) : null;
}

/** The first required field left empty. */
export const missingRequired = (
	fields: readonly CustomSaleField[],
	values: Record<string, string>
): CustomSaleField | undefined =>
	fields.find((f) => f.requerido && (values[f.id] ?? '').trim() === '');
