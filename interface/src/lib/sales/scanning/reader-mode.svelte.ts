// Reader mode: a handheld reader types a code and Enter; the page hands the code over.
import { toast } from '$lib/core/toast';
import { Timers } from './timers';
import { printable, pressable, readerTakesKey, takesTyping } from './reader-keys';
import { scannedCode } from './scanned-code';

/** A reader types far faster than this between two characters. */
export const READER_PAUSE_MS = 70;
/** The same code again this soon is the reader repeating itself. */
export const READER_REPEAT_MS = 350;
const MIN_CODE_LENGTH = 3;
const FOCUS_AFTER_ON_MS = 30;
const REFOCUS_MS = 60;
const REFOCUS_AFTER_BLUR_MS = 120;

export interface ReaderModeOptions {
	/** A code to look up. */
	onCode: (code: string) => void;
	/** One of the dialogs that keep their keys is open. */
	dialogOpen: () => boolean;
}

export class ReaderModeState {
	on = $state(false);
	/** The capture field's text. */
	text = $state('');
	/** The capture field, once shown. */
	field: HTMLInputElement | null = null;

	readonly #options: ReaderModeOptions;
	#lastCode = '';
	#lastAt = 0;
	#pause: ReturnType<typeof setTimeout> | undefined;
	readonly #timers = new Timers();

	constructor(options: ReaderModeOptions) {
		this.#options = options;
	}

	switchOn(): void {
		if (this.on) return;
		this.on = true;
		this.text = '';
		this.#timers.later(() => this.field?.focus(), FOCUS_AFTER_ON_MS);
		// Capturing on the window runs before every other key handler of the page.
		window.addEventListener('keydown', this.#onPageKey, true);
		toast.info('Modo Lector activado');
	}

	/** The screen closes: the page's keys are its own again. */
	stop(): void {
		window.removeEventListener('keydown', this.#onPageKey, true);
		clearTimeout(this.#pause);
		this.#timers.clear();
	}

	/** Text arrived in the capture field. */
	typed(text: string): void {
		this.text = text;
		clearTimeout(this.#pause);
		this.#pause = setTimeout(() => this.process(), READER_PAUSE_MS);
	}

	/** A key in the capture field: Enter and Tab end the code. */
	fieldKey(event: KeyboardEvent): void {
		if (event.key !== 'Enter' && event.key !== 'Tab') return;
		event.preventDefault();
		this.process();
	}

	fieldLeft(): void {
		this.#timers.later(() => this.#refocus(), REFOCUS_AFTER_BLUR_MS);
	}

	/** Hands the field's code over, unless too short or a repeat, and empties the field. */
	process(): void {
		clearTimeout(this.#pause);
		const code = scannedCode(this.text);
		this.text = '';
		if (this.field) this.field.value = '';
		const now = Date.now();
		const repeated = code === this.#lastCode && now - this.#lastAt < READER_REPEAT_MS;
		if (code.length >= MIN_CODE_LENGTH && !repeated) {
			this.#lastCode = code;
			this.#lastAt = now;
			this.#options.onCode(code);
		}
		this.#timers.later(() => this.#refocus(), REFOCUS_MS);
	}

	readonly #onPageKey = (event: KeyboardEvent): void => {
		const focused = document.activeElement;
		const taken = readerTakesKey(event, {
			on: this.on,
			captureFocused: focused !== null && focused === this.field,
			dialogOpen: this.#options.dialogOpen(),
			focused
		});
		if (!taken) return;
		event.preventDefault();
		event.stopPropagation();
		this.field?.focus();
		if (event.key === 'Enter') this.process();
		else if (printable(event.key)) this.typed(this.text + event.key);
	};

	/** Takes the focus back, unless a dialog, another field or a button now has it. */
	#refocus(): void {
		const field = this.field;
		if (!this.on || !field || this.#options.dialogOpen()) return;
		if (document.visibilityState !== 'visible') return;
		const focused = document.activeElement;
		if (focused === field) return;
		// Leaving a focused button alone keeps the page usable from the keyboard.
		if (focused instanceof HTMLInputElement || takesTyping(focused) || pressable(focused)) return;
		field.focus();
	}
}
