// The figures above the table: what the stock is worth and what needs attention.
import type { ValorInventario } from '$lib/core/api';

/** The stock's selling value less what is owed to suppliers, never below 0. */
export const netValue = (v: Pick<ValorInventario, 'usd' | 'deuda_proveedores_usd'>): number =>
	Math.max(0, (v.usd ?? 0) - (v.deuda_proveedores_usd ?? 0));

/** "(1 factura pendiente)", "(3 facturas pendientes)"; nothing without unpaid invoices. */
export function pendingInvoicesText(count: number): string {
	if (count <= 0) return '';
	return count === 1 ? '(1 factura pendiente)' : `(${count} facturas pendientes)`;
}

/** Whether the chips show: not for employees, nor over an empty list or without inventory. */
export function summaryShown(input: {
	role: string;
	productCount: number;
	summary: ValorInventario | null;
	noInventory: boolean;
}): boolean {
	return (
		input.role !== 'employee' &&
		input.productCount > 0 &&
		input.summary !== null &&
		!input.noInventory
	);
}
