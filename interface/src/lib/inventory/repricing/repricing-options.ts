// The choices the two re-pricing tools offer.
import type { Almacen } from '$lib/core/api';
import {
	DEFAULT_CUSTOM_RATE_NAME,
	RATE_KEYS,
	RATE_LABELS,
	type TasaPersonalizada
} from '$lib/core/money';
import { ALL_WAREHOUSES } from './repricing-wire';

export interface Choice {
	value: string;
	label: string;
}

/** The four published rates, then the business's own one when it has a value. */
export function rateChoices(custom: TasaPersonalizada | null): Choice[] {
	const choices: Choice[] = RATE_KEYS.map((key) => ({ value: key, label: RATE_LABELS[key] }));
	if (custom)
		choices.push({ value: 'personalizada', label: custom.nombre || DEFAULT_CUSTOM_RATE_NAME });
	return choices;
}

/** "Todos los almacenes", then each warehouse by name. */
export function warehouseChoices(warehouses: readonly Almacen[]): Choice[] {
	return [
		{ value: ALL_WAREHOUSES, label: 'Todos los almacenes' },
		...warehouses.map((w) => ({ value: w._id, label: w.nombre }))
	];
}

/** A small shop with exactly one warehouse works on that one; everyone else starts on all. */
export function initialWarehouse(smallShop: boolean, warehouses: readonly Almacen[]): string {
	const only = warehouses.length === 1 ? warehouses[0] : undefined;
	return smallShop && only ? only._id : ALL_WAREHOUSES;
}
