/**
 * A fresh identifier for a presentation, variant or additional price: a UUID, or where the
 * platform has no UUID source (plain http pages), `pres_{ms}_{6 hex}`.
 */
export function newId(): string {
	if (typeof globalThis.crypto?.randomUUID === 'function') return globalThis.crypto.randomUUID();
	const hex = Math.floor(Math.random() * 0x1000000)
		.toString(16)
		.padStart(6, '0');
	return `pres_${Date.now()}_${hex}`;
}
