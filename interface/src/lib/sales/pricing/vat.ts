import type { Producto, TipoFiscal } from '$lib/core/api';
import { formatNumber } from '$lib/core/money';
import { clampPercent } from './cart-money';
import type { PricingConfig } from './types';

const FALLBACK_DEFAULT_PCT = 16;

/** A taxed product pays its own rate when above 0, else the configured default; within 0–100. */
export function productVat(
	p: Pick<Producto, 'tipo_fiscal' | 'alicuota_iva'>,
	config: Pick<PricingConfig, 'ivaDefaultPct'>
): { tipoFiscal: TipoFiscal; alicuota: number } {
	if (p.tipo_fiscal !== 'gravado') return { tipoFiscal: 'exento', alicuota: 0 };
	const own = p.alicuota_iva;
	const fallback = Number.isFinite(config.ivaDefaultPct)
		? config.ivaDefaultPct
		: FALLBACK_DEFAULT_PCT;
	const rate = typeof own === 'number' && own > 0 ? own : fallback;
	return { tipoFiscal: 'gravado', alicuota: clampPercent(rate) };
}

/** A percentage as people write it: "16", "8,5". */
export const percentText = (value: number): string =>
	formatNumber(value, { minimumFractionDigits: 0, maximumFractionDigits: 4 });

/** "IVA 16%", "IVA 8,5%". */
export const vatBadgeText = (rate: number): string => `IVA ${percentText(rate)}%`;
