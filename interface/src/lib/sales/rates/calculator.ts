import { formatWithLocale, roundToCents } from '$lib/core/money';

export type Operator = '+' | '−' | '×' | '÷';
export type CalcKey =
	| '0'
	| '1'
	| '2'
	| '3'
	| '4'
	| '5'
	| '6'
	| '7'
	| '8'
	| '9'
	| ','
	| Operator
	| '='
	| '%'
	| '±'
	| '⌫'
	| 'AC';

/**
 * The four-function calculator. `entry` is the number being typed ("12.5", JS form) or null
 * while a computed value is shown; `startNew` makes the next digit begin a new number.
 */
export interface CalcState {
	entry: string | null;
	value: number;
	pending: number | null;
	operator: Operator | null;
	startNew: boolean;
	/** An operator was pressed and no operand typed yet: another operator replaces it. */
	awaitingOperand: boolean;
	/** The value shown came from "=": erase clears everything. */
	evaluated: boolean;
}

const MAX_DIGITS = 12;

export const CLEAR: CalcState = {
	entry: '0',
	value: 0,
	pending: null,
	operator: null,
	startNew: false,
	awaitingOperand: false,
	evaluated: false
};

/** The number on the display. */
export function currentValue(state: CalcState): number {
	return state.entry === null ? state.value : Number(state.entry);
}

function apply(a: number, operator: Operator, b: number): number {
	switch (operator) {
		case '+':
			return a + b;
		case '−':
			return a - b;
		case '×':
			return a * b;
		case '÷':
			return b === 0 ? 0 : a / b;
	}
}

function shown(state: CalcState, value: number, flags: Partial<CalcState> = {}): CalcState {
	return {
		...state,
		entry: null,
		value: Number.isFinite(value) ? value : 0,
		startNew: true,
		awaitingOperand: false,
		evaluated: false,
		...flags
	};
}

function typeDigit(state: CalcState, digit: string): CalcState {
	const fresh = { ...state, startNew: false, awaitingOperand: false, evaluated: false };
	if (state.startNew || state.entry === null) return { ...fresh, entry: digit };
	const entry = state.entry;
	if (entry.replace(/\D/g, '').length >= MAX_DIGITS) return state;
	if (entry === '0') return { ...fresh, entry: digit };
	if (entry === '-0') return { ...fresh, entry: `-${digit}` };
	return { ...fresh, entry: entry + digit };
}

function typeComma(state: CalcState): CalcState {
	const fresh = { ...state, startNew: false, awaitingOperand: false, evaluated: false };
	if (state.startNew || state.entry === null) return { ...fresh, entry: '0.' };
	return state.entry.includes('.') ? state : { ...fresh, entry: `${state.entry}.` };
}

function pressOperator(state: CalcState, operator: Operator): CalcState {
	if (state.awaitingOperand) return { ...state, operator };
	const current = currentValue(state);
	const base =
		state.operator !== null && state.pending !== null
			? apply(state.pending, state.operator, current)
			: current;
	const result = Number.isFinite(base) ? base : 0;
	return shown(state, result, { pending: result, operator, awaitingOperand: true });
}

function equals(state: CalcState): CalcState {
	if (state.operator === null || state.pending === null) return shown(state, currentValue(state));
	const result = apply(state.pending, state.operator, currentValue(state));
	return shown(state, result, { pending: null, operator: null, evaluated: true });
}

function percent(state: CalcState): CalcState {
	const current = currentValue(state);
	const ofPending = state.pending !== null && (state.operator === '+' || state.operator === '−');
	return shown(state, ofPending ? ((state.pending ?? 0) * current) / 100 : current / 100);
}

function negate(state: CalcState): CalcState {
	if (currentValue(state) === 0) return state;
	if (state.entry === null) return { ...state, value: -state.value, awaitingOperand: false };
	const entry = state.entry.startsWith('-') ? state.entry.slice(1) : `-${state.entry}`;
	return { ...state, entry, awaitingOperand: false };
}

function erase(state: CalcState): CalcState {
	if (state.evaluated) return CLEAR;
	if (state.awaitingOperand) return state;
	if (state.entry === null) return { ...state, entry: '0', startNew: false };
	const entry = state.entry.slice(0, -1);
	return { ...state, entry: entry === '' || entry === '-' || entry === '-0' ? '0' : entry };
}

/** One key of the calculator's pad. */
export function press(state: CalcState, key: CalcKey): CalcState {
	switch (key) {
		case '0':
		case '1':
		case '2':
		case '3':
		case '4':
		case '5':
		case '6':
		case '7':
		case '8':
		case '9':
			return typeDigit(state, key);
		case '+':
		case '−':
		case '×':
		case '÷':
			return pressOperator(state, key);
		case ',':
			return typeComma(state);
		case '=':
			return equals(state);
		case '%':
			return percent(state);
		case '±':
			return negate(state);
		case '⌫':
			return erase(state);
		case 'AC':
			return CLEAR;
	}
}

const KEYBOARD: Record<string, CalcKey> = {
	',': ',',
	'.': ',',
	'+': '+',
	'-': '−',
	'*': '×',
	'/': '÷',
	'%': '%',
	Enter: '=',
	'=': '=',
	Backspace: '⌫',
	Delete: 'AC',
	Escape: 'AC'
};

/** The pad key a keyboard key stands for, or null when the calculator ignores it. */
export function keyFromKeyboard(key: string): CalcKey | null {
	if (/^\d$/.test(key)) return key as CalcKey;
	return KEYBOARD[key] ?? null;
}

/** A result: 10 significant digits, up to 8 decimals, "0" when not a finite number. */
export function formatResult(value: number): string {
	if (!Number.isFinite(value)) return '0';
	const rounded = Number(value.toPrecision(10));
	return formatWithLocale(rounded === 0 ? 0 : rounded, { maximumFractionDigits: 8 });
}

/** The number being typed, grouped, with its decimals as typed ("1.234,50", "0,"). */
function formatEntry(entry: string): string {
	const negative = entry.startsWith('-');
	const [whole = '0', fraction] = entry.replace('-', '').split('.');
	const grouped = formatWithLocale(Number(whole), { maximumFractionDigits: 0 });
	return `${negative ? '-' : ''}${grouped}${fraction === undefined ? '' : `,${fraction}`}`;
}

export function displayText(state: CalcState): string {
	return state.entry === null ? formatResult(state.value) : formatEntry(state.entry);
}

/** The pending operation above the display ("200 +"), empty when there is none. */
export function pendingText(state: CalcState): string {
	return state.pending === null || state.operator === null
		? ''
		: `${formatResult(state.pending)} ${state.operator}`;
}

/** Largest amount a cents-entry field holds (12 digits of cents). */
const MAX_CENTS = 999_999_999_999;

/** Whole cents of |value| for "Enviar como …"; null for 0 or what a money field cannot hold. */
export function sendableCents(value: number): number | null {
	if (!Number.isFinite(value)) return null;
	const cents = Math.round(roundToCents(Math.abs(value)) * 100);
	return cents > 0 && cents <= MAX_CENTS ? cents : null;
}
