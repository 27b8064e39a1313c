import type { Producto } from '$lib/core/api';

const UNIT_NAMES: Record<string, string> = {
	g: 'Gramos',
	kg: 'Kilogramos',
	lb: 'Libras',
	oz: 'Onzas',
	l: 'Litros',
	// The product editor stores litres as "L".
	L: 'Litros',
	ml: 'Mililitros',
	gal: 'Galones',
	m: 'Metros',
	cm: 'Centímetros'
};

/** Units counted in hundreds at the till. */
const SMALL_UNITS = new Set(['g', 'ml', 'cm']);

/** "Gramos" for g…; another unit as it is; "Medida" when missing. */
export function weightUnitName(unit?: string): string {
	const trimmed = unit?.trim();
	if (!trimmed) return 'Medida';
	return UNIT_NAMES[trimmed] ?? trimmed;
}

/** What one "+" adds: 1 unit; 100 of a small measure unit; else 0.1. */
export function stepSize(p: Pick<Producto, 'sold_by_weight' | 'weight_unit'>): number {
	if (!p.sold_by_weight) return 1;
	return SMALL_UNITS.has(p.weight_unit?.trim() ?? '') ? 100 : 0.1;
}
