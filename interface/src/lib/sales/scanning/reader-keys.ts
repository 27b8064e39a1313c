// Which key presses of the page belong to a handheld reader while reader mode is on.

export interface ReaderKeyPress {
	key: string;
	ctrlKey: boolean;
	altKey: boolean;
	metaKey: boolean;
}

export interface ReaderKeyContext {
	on: boolean;
	/** The capture field has the focus: its own handlers take the keys. */
	captureFocused: boolean;
	/** The camera reader, the payment-state dialog or the photo viewer is open. */
	dialogOpen: boolean;
	/** What has the focus, when anything does. */
	focused: Element | null;
}

/** Input kinds whose keys a reader may take: nothing is typed into them. */
const KEYLESS_INPUTS = new Set([
	'hidden',
	'button',
	'checkbox',
	'radio',
	'submit',
	'reset',
	'image',
	'file',
	'range',
	'color'
]);
const BUTTON_INPUTS = new Set(['button', 'submit', 'reset', 'image']);
/** F1 to F24; a typed capital "F" is part of a code. */
const FUNCTION_KEY = /^F\d{1,2}$/;

/** Typing goes into it: a text area, a chooser, an editable element or a text-like input. */
export function takesTyping(element: Element | null): boolean {
	if (!(element instanceof HTMLElement)) return false;
	if (element.isContentEditable) return true;
	if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
	return element instanceof HTMLInputElement && !KEYLESS_INPUTS.has(element.type);
}

/** Enter and Space press it: a button, a link or an element acting as a button. */
export function pressable(element: Element | null): boolean {
	if (!(element instanceof HTMLElement)) return false;
	if (element instanceof HTMLButtonElement) return true;
	if (element instanceof HTMLAnchorElement && element.hasAttribute('href')) return true;
	if (element instanceof HTMLInputElement) return BUTTON_INPUTS.has(element.type);
	return element.getAttribute('role') === 'button';
}

/** The key goes to the capture field instead of where it was headed. */
export function readerTakesKey(press: ReaderKeyPress, context: ReaderKeyContext): boolean {
	if (!context.on || context.captureFocused || context.dialogOpen) return false;
	if (press.ctrlKey || press.altKey || press.metaKey) return false;
	if (press.key === 'Tab' || press.key === 'Escape' || FUNCTION_KEY.test(press.key)) return false;
	if (takesTyping(context.focused)) return false;
	// A person pressing a focused button or link means that button, not a code.
	if ((press.key === 'Enter' || press.key === ' ') && pressable(context.focused)) return false;
	return true;
}

/** The key types a character (as opposed to Shift, arrows, Backspace…). */
export const printable = (key: string): boolean => [...key].length === 1;
