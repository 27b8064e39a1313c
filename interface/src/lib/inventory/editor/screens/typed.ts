/** A whole count as typed (stock, factor, maximum): digits only, without leading zeros. */
export const wholeTyped = (text: string): string =>
	text.replace(/\D/g, '').replace(/^0+(?=\d)/, '');

/** Keeps an input on `typed(value)` even when the form's text did not change (a letter typed). */
export function keepTyped(
	input: HTMLInputElement,
	typed: (text: string) => string,
	set: (text: string) => void
): void {
	const text = typed(input.value);
	set(text);
	input.value = text;
}
