import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toast } from '$lib/core/toast';
import { readerTakesKey, type ReaderKeyContext, type ReaderKeyPress } from './reader-keys';
import { READER_PAUSE_MS, READER_REPEAT_MS, ReaderModeState } from './reader-mode.svelte';

function element(html: string): HTMLElement {
	const holder = document.createElement('div');
	holder.innerHTML = html;
	const el = holder.firstElementChild as HTMLElement;
	document.body.append(el);
	return el;
}

const press = (key: string, over: Partial<ReaderKeyPress> = {}): ReaderKeyPress => ({
	key,
	ctrlKey: false,
	altKey: false,
	metaKey: false,
	...over
});

describe('readerTakesKey', () => {
	/** An element of the page as it would have the focus. */
	const focus = (html: string): Element => {
		const holder = document.createElement('div');
		holder.innerHTML = html;
		return holder.firstElementChild!;
	};
	const on: ReaderKeyContext = {
		on: true,
		captureFocused: false,
		dialogOpen: false,
		focused: null
	};

	it.each<[string, ReaderKeyPress, Partial<ReaderKeyContext>, boolean]>([
		['a digit with nothing focused', press('7'), {}, true],
		['Enter with nothing focused', press('Enter'), {}, true],
		['a capital F is part of a code', press('F'), {}, true],
		['reader mode off', press('7'), { on: false }, false],
		['the capture field has the focus', press('7'), { captureFocused: true }, false],
		['a dialog is open', press('7'), { dialogOpen: true }, false],
		['Ctrl held', press('k', { ctrlKey: true }), {}, false],
		['Alt held', press('r', { altKey: true }), {}, false],
		['Meta held', press('v', { metaKey: true }), {}, false],
		['Tab', press('Tab'), {}, false],
		['Escape', press('Escape'), {}, false],
		['a function key', press('F5'), {}, false],
		['typing the customer name', press('a'), { focused: focus('<input type="text" />') }, false],
		['a number field', press('5'), { focused: focus('<input type="number" />') }, false],
		['a text area', press('a'), { focused: focus('<textarea></textarea>') }, false],
		['a chooser', press('a'), { focused: focus('<select></select>') }, false],
		[
			'a digit on a focused checkbox',
			press('7'),
			{ focused: focus('<input type="checkbox" />') },
			true
		],
		['a digit on a focused button', press('7'), { focused: focus('<button>+</button>') }, true],
		[
			'Enter on a focused button',
			press('Enter'),
			{ focused: focus('<button>Cobrar</button>') },
			false
		],
		[
			'Space on a focused submit input',
			press(' '),
			{ focused: focus('<input type="submit" />') },
			false
		],
		[
			'Enter on a focused link',
			press('Enter'),
			{ focused: focus('<a href="/ventas">Ventas</a>') },
			false
		],
		[
			'Enter on an element acting as a button',
			press('Enter'),
			{ focused: focus('<div role="button" tabindex="0">Ver</div>') },
			false
		]
	])('%s', (_, key, over, taken) => {
		expect(readerTakesKey(key, { ...on, ...over })).toBe(taken);
	});
});

describe('ReaderModeState', () => {
	let codes: string[];
	let dialog: boolean;
	let reader: ReaderModeState;
	let field: HTMLInputElement;

	const keydown = (target: EventTarget, key: string) => {
		const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
		target.dispatchEvent(event);
		return event;
	};

	beforeEach(() => {
		vi.useFakeTimers();
		codes = [];
		dialog = false;
		reader = new ReaderModeState({ onCode: (c) => codes.push(c), dialogOpen: () => dialog });
		field = element('<input aria-label="Captura de lector externo" />') as HTMLInputElement;
		reader.field = field;
	});
	afterEach(() => {
		reader.stop();
		document.body.replaceChildren();
		vi.useRealTimers();
	});

	it('says so when switched on and focuses the capture field', () => {
		const info = vi.spyOn(toast, 'info');
		reader.switchOn();
		expect(info).toHaveBeenCalledWith('Modo Lector activado');
		vi.advanceTimersByTime(30);
		expect(document.activeElement).toBe(field);
	});

	it('processes a code 70 ms after the last character', () => {
		reader.switchOn();
		reader.typed('75');
		vi.advanceTimersByTime(READER_PAUSE_MS - 1);
		reader.typed('7591');
		vi.advanceTimersByTime(READER_PAUSE_MS - 1);
		expect(codes).toEqual([]);
		vi.advanceTimersByTime(1);
		expect(codes).toEqual(['7591']);
		expect(reader.text).toBe('');
	});

	it('ignores the same code within 350 ms, then takes it again', () => {
		reader.switchOn();
		for (const wait of [0, READER_REPEAT_MS - 1, READER_REPEAT_MS]) {
			vi.advanceTimersByTime(wait);
			reader.text = 'ABC-1';
			reader.process();
		}
		expect(codes).toEqual(['ABC-1', 'ABC-1']);
	});

	it('drops codes under 3 characters and reduces a product page address to its id', () => {
		reader.switchOn();
		reader.text = ' 12 ';
		reader.process();
		reader.text = 'https://negova.example/producto/65f0c0ffee0000000000abcd';
		reader.process();
		expect(codes).toEqual(['65f0c0ffee0000000000abcd']);
	});

	it('takes a reader’s keys typed elsewhere, and Enter ends the code at once', () => {
		reader.switchOn();
		const button = element('<button type="button">+</button>');
		button.focus();
		expect(keydown(button, '7').defaultPrevented).toBe(true);
		expect(document.activeElement).toBe(field);
		expect(reader.text).toBe('7');
		reader.typed('7591');
		field.blur();
		expect(keydown(document.body, 'Enter').defaultPrevented).toBe(true);
		expect(codes).toEqual(['7591']);
	});

	it('leaves the keys alone while a dialog is open or after the screen closed', () => {
		reader.switchOn();
		dialog = true;
		expect(keydown(document.body, '7').defaultPrevented).toBe(false);
		dialog = false;
		reader.stop();
		expect(keydown(document.body, '7').defaultPrevented).toBe(false);
		expect(reader.text).toBe('');
	});

	it('takes the focus back after leaving the field, but not from a field or a button', () => {
		reader.switchOn();
		vi.advanceTimersByTime(30);
		field.blur();
		reader.fieldLeft();
		vi.advanceTimersByTime(120);
		expect(document.activeElement).toBe(field);

		for (const html of ['<input type="text" />', '<button type="button">Cobrar</button>']) {
			const other = element(html);
			other.focus();
			reader.fieldLeft();
			vi.advanceTimersByTime(120);
			expect(document.activeElement).toBe(other);
		}
	});
});
