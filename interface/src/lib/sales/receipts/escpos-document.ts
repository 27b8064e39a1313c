// A receipt as ESC/POS bytes: printer commands and text lines, started and ended the same way.
import { labelValue, separator } from './escpos-lines';
import { toPrintable } from './escpos-text';
import type { ReceiptLayout } from './receipt-types';

const ESC = 27;
const GS = 29;
const LF = 10;

const ALIGN = { left: 0, center: 1, right: 2 } as const;
export type Alignment = keyof typeof ALIGN;

const WIDTH = { min: 20, max: 60, fallback: 30 };
const FEED = { min: 0, max: 10, fallback: 3 };

// A configuration edited by hand must not make a layout throw or send a command out of range.
function within(value: number, limits: { min: number; max: number; fallback: number }): number {
	if (!Number.isFinite(value)) return limits.fallback;
	return Math.min(limits.max, Math.max(limits.min, Math.round(value)));
}

export class ReceiptDocument {
	readonly width: number;
	readonly #layout: ReceiptLayout;
	readonly #bytes: number[] = [ESC, 64];

	constructor(layout: ReceiptLayout) {
		this.#layout = layout;
		this.width = within(layout.ancho_caracteres, WIDTH);
	}

	align(where: Alignment): this {
		this.#bytes.push(ESC, 97, ALIGN[where]);
		return this;
	}

	bold(on: boolean): this {
		this.#bytes.push(ESC, 69, on ? 1 : 0);
		return this;
	}

	doubleWidth(on: boolean): this {
		this.#bytes.push(GS, 33, on ? 16 : 0);
		return this;
	}

	/** Each line of the text, converted for the printer and ended with a line feed. */
	line(text = ''): this {
		for (const part of text.split('\n')) {
			for (const char of toPrintable(part)) this.#bytes.push(char.charCodeAt(0));
			this.#bytes.push(LF);
		}
		return this;
	}

	lines(texts: readonly string[]): this {
		for (const text of texts) this.line(text);
		return this;
	}

	labelValue(label: string, value: string, width = this.width): this {
		return this.lines(labelValue(label, value, width));
	}

	/** A section rule in the configured style (nothing when rules are hidden). */
	rule(char = '-'): this {
		const text = separator(this.#layout.tipo_separador, char, this.width);
		return text === null ? this : this.line(text);
	}

	/** The bytes, ended as the printer is configured: cut, feed blank lines, or nothing. */
	end(): Uint8Array {
		const bytes = [...this.#bytes];
		switch (this.#layout.modo_corte) {
			case 'cut':
				bytes.push(GS, 86, 65, 16);
				break;
			case 'feed': {
				const lines = within(this.#layout.lineas_avance, FEED);
				if (lines > 0) bytes.push(ESC, 100, lines);
				break;
			}
			case 'none':
				break;
		}
		return Uint8Array.from(bytes);
	}
}
