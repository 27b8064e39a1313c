// Value added tax: "Exento" or "Gravado" with its rate.
import type { TipoFiscal } from '$lib/core/api';
import { formatNumber, parseTypedAmount, roundToCents } from '$lib/core/money';
import { fail, ok, type Built } from './built';

/** The organization's default rate: `iva_default_pct` of the sales settings, 16 when absent. */
export const defaultIva = (settings: { iva_default_pct?: number | null } | null | undefined) =>
	typeof settings?.iva_default_pct === 'number' && Number.isFinite(settings.iva_default_pct)
		? settings.iva_default_pct
		: 16;

export function taxHint(tipo: TipoFiscal, defaultRate: number): string {
	return tipo === 'gravado'
		? `Alícuota IVA aplicada al producto. Si lo dejas vacío, se usa ${formatNumber(defaultRate, { minimumFractionDigits: 0, maximumFractionDigits: 2 })}%.`
		: 'Producto exento: no genera IVA en la venta.';
}

/** The rate field's placeholder: the default with two decimals. */
export const taxPlaceholder = (defaultRate: number): string => formatNumber(defaultRate);

/** Choosing the type: the rate is typed only for "Gravado" and cleared otherwise. */
export const taxTypeChanges = (tipo: TipoFiscal) =>
	tipo === 'gravado' ? { tipoFiscal: tipo } : { tipoFiscal: tipo, alicuotaIva: '' };

/** `alicuota_iva`: 0 when exempt; else the rate typed, or the default when empty, in 0.01..100. */
export function ivaRate(tipo: TipoFiscal, typed: string, defaultRate: number): Built<number> {
	if (tipo === 'exento') return ok(0);
	const rate = typed.trim() ? parseTypedAmount(typed) : defaultRate;
	if (rate === null || !(rate >= 0.01 && rate <= 100)) {
		return fail('La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados');
	}
	return ok(roundToCents(rate));
}
