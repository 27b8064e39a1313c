import { rememberReport, sendErrorReport } from '../diagnostics/error-report';
import { toast, type Toast } from './toast.svelte';

const KEEP_WHILE_SENDING_MS = 6000;
const KEEP_AFTER_SENT_MS = 4000;
const NOTE = 'Reportado con un toque desde notificacion Toast en pantalla';

/** The one-tap report of an error toast: failures are only logged, the toast stays as it was. */
export async function reportToast(item: Toast): Promise<void> {
	toast.extend(item.id, KEEP_WHILE_SENDING_MS);
	toast.update(item.id, { reporting: true });
	try {
		await sendErrorReport({
			message: item.message,
			notes: NOTE,
			details: { source: 'toast_notification', toast_id: item.id, toast_type: item.type }
		});
		rememberReport(item.message);
		toast.update(item.id, { reported: true });
		toast.extend(item.id, KEEP_AFTER_SENT_MS);
	} catch (error) {
		console.error('[reportToast] Error sending report:', error);
	} finally {
		toast.update(item.id, { reporting: false });
	}
}
