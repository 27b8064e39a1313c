import type { Producto } from '$lib/core/api';
import { formatNumber } from '$lib/core/money';

const DEFAULT_RATE = 16;

/** "IVA 16%", "IVA 12,50%" or "Exento"; a taxed product without a rate pays the usual 16 %. */
export function taxBadge(p: Pick<Producto, 'tipo_fiscal' | 'alicuota_iva'>): string {
	if (p.tipo_fiscal !== 'gravado') return 'Exento';
	const rate =
		typeof p.alicuota_iva === 'number' && p.alicuota_iva > 0 ? p.alicuota_iva : DEFAULT_RATE;
	const decimals = Number.isInteger(rate) ? 0 : 2;
	return `IVA ${formatNumber(rate, { minimumFractionDigits: decimals, maximumFractionDigits: decimals })}%`;
}
