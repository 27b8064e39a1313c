import type { TipoServicio } from './receipt-types';

const TAKEAWAY_LABELS: Record<Exclude<TipoServicio, 'mesa'>, string> = {
	pickup: 'PICK-UP',
	delivery: 'DELIVERY',
	llevar: 'PARA LLEVAR'
};

/** "PICK-UP", "DELIVERY" or "PARA LLEVAR"; null for a table or an unknown kind. */
export function takeawayLabel(tipo: TipoServicio | undefined): string | null {
	return tipo && tipo !== 'mesa' ? (TAKEAWAY_LABELS[tipo] ?? null) : null;
}

/** "#12": the day's number, else the order's; null without either. */
export function orderNumber(data: {
	numero_dia?: number | null;
	numero_comanda?: number | null;
}): string | null {
	const n = data.numero_dia ?? data.numero_comanda;
	return n === null || n === undefined ? null : `#${n}`;
}
