export type LineKind = 'var' | 'pres';

export interface ParsedLineKey {
	productId: string;
	kind: LineKind;
	optionId: string;
}

const SEPARATOR = '::';

/** `{productId}::var::{variantId}` or `{productId}::pres::{presentationId}`. */
export const lineKey = (productId: string, kind: LineKind, optionId: string): string =>
	[productId, kind, optionId].join(SEPARATOR);

/** The parts of a line key; null for a key the cart ignores. */
export function parseLineKey(key: string): ParsedLineKey | null {
	const [productId, kind, ...rest] = key.split(SEPARATOR);
	if (!productId || (kind !== 'var' && kind !== 'pres') || !rest.length) return null;
	return { productId, kind, optionId: rest.join(SEPARATOR) };
}
