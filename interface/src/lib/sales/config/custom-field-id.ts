/**
 * A new custom sale field's id: the name in lower case, spaces as "_", nothing else outside
 * a–z, 0–9 and "_", then "_" and the creation time, so equal names never collide.
 */
export function customFieldId(nombre: string, nowMs: number): string {
	const base = nombre
		.toLowerCase()
		.replace(/ /g, '_')
		.replace(/[^a-z0-9_]/g, '');
	return `${base}_${nowMs}`;
}
