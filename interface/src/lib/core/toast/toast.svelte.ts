export type ToastKind = 'success' | 'error' | 'warning' | 'info';

export interface ToastOptions {
	/** False for messages caused by the person's own input: no error report is offered. */
	reportable?: boolean;
}

export interface Toast {
	id: number;
	kind: ToastKind;
	message: string;
	reportable: boolean;
}

const SHOWN_MS = 5000;

/** The queue of short messages shown over every screen. */
export class ToastQueue {
	items = $state<Toast[]>([]);
	#next = 1;

	show(kind: ToastKind, message: string, options: ToastOptions = {}): number {
		const id = this.#next++;
		this.items.push({ id, kind, message, reportable: options.reportable ?? kind === 'error' });
		setTimeout(() => this.dismiss(id), SHOWN_MS);
		return id;
	}

	dismiss(id: number): void {
		this.items = this.items.filter((t) => t.id !== id);
	}

	success = (message: string, options?: ToastOptions) => this.show('success', message, options);
	error = (message: string, options?: ToastOptions) => this.show('error', message, options);
	warning = (message: string, options?: ToastOptions) => this.show('warning', message, options);
	info = (message: string, options?: ToastOptions) => this.show('info', message, options);
}

export const toast = new ToastQueue();
