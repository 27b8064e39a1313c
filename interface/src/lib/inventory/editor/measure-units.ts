// The unit picker "Unidad de medida" of products sold by weight, volume, length or another unit.

export type UnitGroup = 'peso' | 'volumen' | 'longitud' | 'otra';

export interface UnitChoice {
	value: string;
	label: string;
}

export const UNIT_GROUPS: readonly { key: UnitGroup; label: string; units: UnitChoice[] }[] = [
	{
		key: 'peso',
		label: 'Peso',
		units: [
			{ value: 'kg', label: 'kg (Kilogramo)' },
			{ value: 'g', label: 'g (Gramo)' },
			{ value: 'lb', label: 'lb (Libra)' },
			{ value: 'oz', label: 'oz (Onza)' }
		]
	},
	{
		key: 'volumen',
		label: 'Volumen / Líquidos',
		units: [
			{ value: 'L', label: 'L (Litro)' },
			{ value: 'ml', label: 'ml (Mililitro)' },
			{ value: 'gal', label: 'gal (Galón)' }
		]
	},
	{
		key: 'longitud',
		label: 'Longitud',
		units: [
			{ value: 'm', label: 'm (Metro)' },
			{ value: 'cm', label: 'cm (Centímetro)' }
		]
	},
	{ key: 'otra', label: 'Otra', units: [] }
];

export const CUSTOM_UNIT_MAX = 10;
export const CUSTOM_UNIT_PLACEHOLDER = 'Ej: m², paq, saco, bidón';
const DEFAULT_UNIT = 'kg';

/** The unit fields of the form. */
export interface UnitFields {
	weightUnit: string;
	unitCategory: UnitGroup;
	customUnitInput: string;
}

const groupHolding = (unit: string) =>
	UNIT_GROUPS.find((group) => group.units.some((u) => u.value === unit));

/** A stored unit as the picker opens it: `l` is `L`; a unit outside the lists under "Otra". */
export function unitFieldsOf(stored: string | null | undefined): UnitFields {
	const unit = stored === 'l' ? 'L' : (stored ?? '').trim() || DEFAULT_UNIT;
	const group = groupHolding(unit);
	return group
		? { weightUnit: unit, unitCategory: group.key, customUnitInput: '' }
		: { weightUnit: DEFAULT_UNIT, unitCategory: 'otra', customUnitInput: unit };
}

/** The unit in force: the listed choice, or the typed one under "Otra" (empty means kg). */
export function measureUnit(fields: UnitFields): string {
	if (fields.unitCategory !== 'otra') return fields.weightUnit || DEFAULT_UNIT;
	return fields.customUnitInput.trim().slice(0, CUSTOM_UNIT_MAX) || DEFAULT_UNIT;
}

/** Switching group keeps the unit when the group holds it, else takes the group's first. */
export function unitGroupChanges(fields: UnitFields, group: UnitGroup): Partial<UnitFields> {
	const units = UNIT_GROUPS.find((g) => g.key === group)?.units ?? [];
	const keep = units.some((u) => u.value === fields.weightUnit);
	return {
		unitCategory: group,
		weightUnit: keep || !units[0] ? fields.weightUnit : units[0].value
	};
}

/** The free-text unit as typed, at most 10 characters. */
export const customUnitTyped = (text: string): string => text.slice(0, CUSTOM_UNIT_MAX);

/** The labels that name the unit when selling by measure. */
export function unitLabels(unit: string) {
	return {
		precio: `Precio por ${unit}`,
		costo: `Costo por ${unit}`,
		ganancia: `Ganancia por ${unit}:`,
		stock: `Stock actual (en ${unit})`,
		stockHint: `Ingresa el stock en ${unit}. Puedes usar decimales (ej: 1.5 ${unit}).`
	};
}

/** The fields of the form the unit rules read. */
export interface MeasureFields extends UnitFields {
	soldByWeight: boolean;
	unidadBase: string;
}

/** The base unit name saved: the measure unit when selling by measure, else the one typed. */
export function baseUnitName(form: MeasureFields): string {
	return form.soldByWeight ? measureUnit(form) : form.unidadBase.trim() || 'Unidad';
}

/** A change of the unit picker; the chosen unit also names the base unit. */
export function unitChanges(
	form: MeasureFields,
	change: Partial<UnitFields>
): Partial<MeasureFields> {
	const next = { ...form, ...change };
	return { ...change, unidadBase: measureUnit(next) };
}

/** The edit route's switch "Venta a granel / por medida". */
export function soldByMeasureChanges(form: MeasureFields, on: boolean): Partial<MeasureFields> {
	if (on) return { soldByWeight: true, unidadBase: measureUnit(form) };
	const named = form.unidadBase.trim();
	return { soldByWeight: false, unidadBase: named === measureUnit(form) ? 'Unidad' : named };
}
