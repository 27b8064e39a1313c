import { toast } from '$lib/core/toast';

/** A refusal of what the person typed: shown, never offered as a diagnostic report. */
export function refuse(message: string): void {
	toast.error(message, { reportable: false });
}
