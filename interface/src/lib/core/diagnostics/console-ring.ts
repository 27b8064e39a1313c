// Every console error line is also kept, the last five only, so a diagnostic report can
// carry what went wrong just before it was sent.

export interface ConsoleErrorEntry {
	message: string;
	timestamp: string;
}

const KEPT = 5;
const MAX_CHARS = 1000;

type RingHolder = { __recentConsoleErrors?: ConsoleErrorEntry[] };
const holder = globalThis as RingHolder;
let installed = false;

function describe(value: unknown): string {
	if (value instanceof Error) {
		const head = `${value.name}: ${value.message}`;
		return value.stack ? `${head}\n${value.stack}` : head;
	}
	if (typeof value === 'object' && value !== null) {
		try {
			return JSON.stringify(value);
		} catch {
			// Circular or otherwise unserialisable: its own text form is the best there is.
			return Object.prototype.toString.call(value);
		}
	}
	return String(value);
}

/** One ring entry's text: the arguments joined by spaces, cut to 1000 characters. */
export function formatConsoleArgs(args: readonly unknown[]): string {
	return args.map(describe).join(' ').slice(0, MAX_CHARS);
}

export function recordConsoleError(args: readonly unknown[], now = new Date()): void {
	const ring = (holder.__recentConsoleErrors ??= []);
	ring.push({ message: formatConsoleArgs(args), timestamp: now.toISOString() });
	if (ring.length > KEPT) ring.splice(0, ring.length - KEPT);
}

export function recentConsoleErrors(): ConsoleErrorEntry[] {
	return (holder.__recentConsoleErrors ?? []).slice(-KEPT);
}

/** Wraps console.error once for the life of the page; the original still prints. */
export function installConsoleRing(): void {
	if (installed) return;
	installed = true;
	holder.__recentConsoleErrors ??= [];
	const original = console.error.bind(console);
	console.error = (...args: unknown[]) => {
		recordConsoleError(args);
		original(...args);
	};
}
