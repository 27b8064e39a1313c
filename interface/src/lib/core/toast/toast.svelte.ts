import { reportableNow, wasReported } from '../diagnostics/error-report';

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

	#find(id: string): Toast | undefined {
		return this.items.find((t) => t.id === id);
	}

	#arm(id: string, ms: number): void {
		clearTimeout(this.#timers[id]);
		this.#timers[id] = setTimeout(() => this.dismiss(id), ms);
	}
}

export const toast = new ToastQueue();
