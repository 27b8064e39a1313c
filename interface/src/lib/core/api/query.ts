export type QueryValue = string | number | boolean | null | undefined;
export type QueryParams = Record<string, QueryValue>;

/** Keeps members that are neither null, absent nor empty text (0 and false stay). */
function presentPairs(params: QueryParams | null | undefined): [string, string][] {
	return Object.entries(params ?? {})
		.filter(([, v]) => v !== null && v !== undefined && v !== '')
		.map(([k, v]) => [k, String(v)]);
}

/** Form-encoded pairs without the leading "?". */
export function formPairs(params: QueryParams | null | undefined): string {
	return new URLSearchParams(presentPairs(params)).toString();
}

/** "?" + the pairs, or "" when none remain. */
export function buildQuery(params?: QueryParams | null): string {
	const pairs = formPairs(params);
	return pairs ? `?${pairs}` : '';
}

/** The filter rule of the workshop groups: only truthy values are sent. */
export function buildTruthyQuery(params?: QueryParams | null): string {
	const truthy = Object.fromEntries(Object.entries(params ?? {}).filter(([, v]) => Boolean(v)));
	return buildQuery(truthy);
}

/** A value inserted into a path segment or a single query pair. */
export function enc(value: string | number): string {
	return encodeURIComponent(String(value));
}
