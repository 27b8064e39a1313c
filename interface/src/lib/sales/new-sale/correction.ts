// A voided sale handed over from the sales history to be rung up again, corrected.
import { formatNumber } from '$lib/core/money';
import {
	ignoringStorageFailure,
	readSessionItem,
	removeSessionItem,
	SESSION_KEYS
} from '$lib/core/storage';
import { lineKey } from '../pricing';
import { emptyCustomer, type CustomerFields } from './sale-draft';

export interface Correction {
	warehouseId: string | null;
	metodoPago: string | null;
	cliente: CustomerFields;
	/** The phone's operator prefix, when the number had one. */
	telefonoPrefijo: string | null;
	quantities: Record<string, number>;
	presentations: Record<string, string>;
	variants: Record<string, string>;
	bsAdjustments: Record<string, string>;
}

const PHONE_PREFIXES = ['0414', '0424', '0416', '0426', '0412'];

const isRecord = (value: unknown): value is Record<string, unknown> =>
	typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown): string =>
	typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';

/** "V-12345678" → V and 12345678; anything else keeps only its digits. */
export function splitCedula(cedula: string): { prefijo: string; numero: string } {
	const [, prefijo, numero] = /^([VEJG])-?(.*)$/i.exec(cedula.trim()) ?? [];
	if (prefijo !== undefined) return { prefijo: prefijo.toUpperCase(), numero: numero ?? '' };
	return { prefijo: 'V', numero: cedula.replace(/\D/g, '') };
}

/** A mobile number split into its operator prefix and the rest; other numbers stay whole. */
export function splitPhone(phone: string): { prefijo: string | null; numero: string } {
	const prefix = PHONE_PREFIXES.find((p) => phone.startsWith(p));
	return prefix
		? { prefijo: prefix, numero: phone.slice(prefix.length) }
		: { prefijo: null, numero: phone };
}

/** The hand-over read into cart choices; prices are not taken over. */
export function correctionOf(value: unknown): Correction | null {
	if (!isRecord(value)) return null;
	const correction: Correction = {
		warehouseId: text(value.warehouse_id) || null,
		metodoPago: text(value.metodo_pago) || null,
		cliente: emptyCustomer(),
		telefonoPrefijo: null,
		quantities: {},
		presentations: {},
		variants: {},
		bsAdjustments: {}
	};
	if (isRecord(value.cliente)) {
		const { prefijo, numero } = splitCedula(text(value.cliente.cedula));
		const phone = splitPhone(text(value.cliente.telefono));
		correction.cliente = {
			prefijo,
			cedula: numero,
			nombre: text(value.cliente.nombre),
			telefono: phone.numero,
			email: text(value.cliente.email)
		};
		correction.telefonoPrefijo = phone.prefijo;
	}
	for (const item of Array.isArray(value.items) ? value.items.filter(isRecord) : []) {
		const productId = text(item.producto_id);
		const variantId = text(item.variante_id);
		const presentationId = text(item.presentacion_id);
		const quantity = Number(item.cantidad);
		if (!productId || !(quantity > 0)) continue;
		// Items without variant or presentation have no line to go to.
		let key: string;
		if (variantId) {
			key = lineKey(productId, 'var', variantId);
			correction.variants[productId] = variantId;
		} else if (presentationId) {
			key = lineKey(productId, 'pres', presentationId);
			correction.presentations[productId] = presentationId;
		} else continue;
		correction.quantities[key] = (correction.quantities[key] ?? 0) + quantity;
		const adjusted = Number(item.bs_ajustado);
		if (item.bs_ajustado !== undefined && item.bs_ajustado !== null && Number.isFinite(adjusted)) {
			correction.bsAdjustments[key] = formatNumber(adjusted);
		}
	}
	return correction;
}

/** Takes the pending hand-over, if any: it is read once and removed. */
export function takeCorrection(): Correction | null {
	const kept = readSessionItem(SESSION_KEYS.corregirVenta);
	if (!kept) return null;
	removeSessionItem(SESSION_KEYS.corregirVenta);
	return correctionOf(ignoringStorageFailure<unknown>(() => JSON.parse(kept), null));
}
