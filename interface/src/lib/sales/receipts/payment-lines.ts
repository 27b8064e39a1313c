// The payments block that sale and restaurant receipts share.
import { centsDifference, sumCents } from '$lib/sales/pricing/cart-money';
import { receiptLabel } from '$lib/sales/payment-methods';
import type { ReceiptDocument } from './escpos-document';
import { usd } from './escpos-text';
import type { ReceiptPayment } from './receipt-types';

/** One "{METHOD}:" line per payment with its amount, and its reference under it. */
export function printPayments(doc: ReceiptDocument, pagos: readonly ReceiptPayment[]): void {
	doc.align('left');
	for (const pago of pagos) {
		doc.labelValue(`${receiptLabel(pago.metodo)}:`, usd(pago.monto_usd));
		const referencia = pago.referencia?.trim();
		if (referencia) doc.line(`  Ref: ${referencia}`);
	}
}

/** What was handed over beyond the total; 0 unless it exceeds a cent. */
export function changeDue(pagos: readonly ReceiptPayment[], totalUsd: number): number {
	const change = centsDifference(sumCents(pagos.map((p) => p.monto_usd)), totalUsd);
	return change > 0.01 ? change : 0;
}
