// How one row of the transfer history reads.
import type { Transferencia } from '$lib/core/api';
import { longDateTime } from '$lib/accounts';
import { quantityText, unitOf } from './transfer-rules';

export const HISTORY_PAGE_SIZE = 20;

export interface TransferLine {
	when: string;
	item: string;
	quantity: string;
	route: string;
	user: string;
	note: string;
}

export function transferLine(row: Transferencia): TransferLine {
	return {
		when: longDateTime(row.created_at),
		item: row.item_nombre,
		quantity: `${quantityText(row.cantidad)} ${unitOf(row)}`,
		route: `${row.from_warehouse_nombre || '—'} → ${row.to_warehouse_nombre || '—'}`,
		user: row.usuario_nombre ?? '',
		note: row.nota?.trim() ?? ''
	};
}
