// What a scanned text stands for, before it is looked up.

const PRODUCT_PAGE = /\/producto\/([0-9a-f]{24})(?![0-9a-f])/i;

/** The product id of a scanned product page address; any other text, trimmed. */
export function scannedCode(text: string): string {
	const trimmed = text.trim();
	return PRODUCT_PAGE.exec(trimmed)?.[1] ?? trimmed;
}

/** Codes compare without spaces and without case. */
export const normalizedCode = (text: string): string => text.replace(/\s+/g, '').toUpperCase();
