import { reportableNow, wasReported } from '../diagnostics/error-report';
import { SESSION_KEYS, readSessionItem, removeSessionItem, writeSessionItem } from '../storage';

export type ToastType = 'success' | 'error' | 'warning' | 'info';

/** A duration in milliseconds, or the duration and the caller's verdict on reporting. */
export type ToastOptions = number | { duration?: number; reportable?: boolean };

export interface Toast {
	id: string;
	type: ToastType;
	message: string;
	duration: number;
	/** The caller's verdict on reporting; absent leaves it to the classifier. */
	reportable?: boolean;
	/** Decided when shown: an error whose message is worth a diagnostic report. */
	offersReport: boolean;
	/** A diagnostic report of this toast went out (or the same message was reported before). */
	reported: boolean;
	reporting: boolean;
}

const DEFAULT_MS = 4000;
const ERROR_MS = 7000;
export const EXTEND_MS = 4000;

/** The short messages shown over every screen. */
export class ToastQueue {
	items = $state<Toast[]>([]);
	#next = 1;
	#timers: Record<string, ReturnType<typeof setTimeout>> = {};

	show(type: ToastType, message: string, options?: ToastOptions): string {
		const settings = typeof options === 'number' ? { duration: options } : (options ?? {});
		const id = `toast-${this.#next++}`;
		const duration = settings.duration ?? (type === 'error' ? ERROR_MS : DEFAULT_MS);
		const offersReport = type === 'error' && reportableNow(message, settings.reportable);
		const item: Toast = {
			id,
			type,
			message,
			duration,
			offersReport,
			reported: offersReport && wasReported(message),
			reporting: false
		};
		if (settings.reportable !== undefined) item.reportable = settings.reportable;
		this.items.push(item);
		this.#arm(id, duration);
		return id;
	}

	/** Restarts a toast's timer: it stays `ms` from now. */
	extend(id: string, ms = EXTEND_MS): void {
		if (this.#find(id)) this.#arm(id, ms);
	}

	dismiss(id: string): void {
		clearTimeout(this.#timers[id]);
		delete this.#timers[id];
		this.items = this.items.filter((t) => t.id !== id);
	}

	/** Changes the report state of a toast still shown. */
	update(id: string, change: Partial<Pick<Toast, 'reported' | 'reporting'>>): void {
		const item = this.#find(id);
		if (item) Object.assign(item, change);
	}

	success = (message: string, options?: ToastOptions) => this.show('success', message, options);
	error = (message: string, options?: ToastOptions) => this.show('error', message, options);
	warning = (message: string, options?: ToastOptions) => this.show('warning', message, options);
	info = (message: string, options?: ToastOptions) => this.show('info', message, options);

	/**
	 * Keeps the toasts still showing for the next page of this tab: a move to a screen that
	 * loads the whole page again must not swallow "Venta registrada exitosamente".
	 */
	keepForNextPage(): void {
		if (this.items.length === 0) return;
		const kept = this.items.map(({ type, message, reportable }) => ({ type, message, reportable }));
		writeSessionItem(SESSION_KEYS.toastsPendientes, JSON.stringify(kept));
	}

	/** Shows again what the previous page kept; anything unreadable is dropped. */
	showKept(): void {
		const text = readSessionItem(SESSION_KEYS.toastsPendientes);
		if (text === null) return;
		removeSessionItem(SESSION_KEYS.toastsPendientes);
		for (const kept of parseKept(text)) {
			this.show(
				kept.type,
				kept.message,
				kept.reportable === undefined ? undefined : { reportable: kept.reportable }
			);
		}
	}

	#find(id: string): Toast | undefined {
		return this.items.find((t) => t.id === id);
	}

	#arm(id: string, ms: number): void {
		clearTimeout(this.#timers[id]);
		this.#timers[id] = setTimeout(() => this.dismiss(id), ms);
	}
}

type KeptToast = Pick<Toast, 'type' | 'message' | 'reportable'>;

const TYPES: readonly string[] = ['success', 'error', 'warning', 'info'];

function parseKept(text: string): KeptToast[] {
	let parsed: unknown;
	try {
		parsed = JSON.parse(text);
	} catch {
		return [];
	}
	if (!Array.isArray(parsed)) return [];
	return parsed.filter(
		(k): k is KeptToast =>
			typeof k === 'object' &&
			k !== null &&
			TYPES.includes((k as KeptToast).type) &&
			typeof (k as KeptToast).message === 'string'
	);
}

export const toast = new ToastQueue();
