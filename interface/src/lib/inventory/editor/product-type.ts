// The product type of a new product, and the preparation type that replaces it in restaurants.
import type { TipoPreparacion } from '$lib/core/api';
import type { ProductForm, ProductType } from './form-state';
import { measureUnit } from './measure-units';

export interface TypeChoice<T> {
	value: T;
	label: string;
	description: string;
}

export const PRODUCT_TYPES: readonly TypeChoice<ProductType>[] = [
	{ value: 'estandar', label: 'Estándar', description: 'Por unidad / pieza' },
	{ value: 'granel', label: 'A granel / Medida', description: 'Peso, volumen, longitud' },
	{ value: 'variantes', label: 'Con variantes', description: 'Tallas, colores, modelos' },
	{ value: 'servicio', label: 'Servicio / Sin stock', description: 'Bajo pedido o digital' }
];

/** The restaurant's choices; with several stations the descriptions speak of recipes. */
export function preparationTypes(severalStations: boolean): TypeChoice<TipoPreparacion>[] {
	return [
		{
			value: 'cocina',
			label: 'Preparado en cocina',
			description: severalStations ? 'Platos preparados / Receta' : 'Platos elaborados al momento'
		},
		{
			value: 'barra',
			label: 'Preparado en barra',
			description: severalStations ? 'Bebidas y coctelería / Receta' : 'Bebidas, café y coctelería'
		},
		{
			value: 'reventa',
			label: 'Reventa directa',
			description: 'Ya viene listo (bebidas, snacks) / Stock directo'
		}
	];
}

const TIPOS_PREPARACION: readonly TipoPreparacion[] = ['cocina', 'barra', 'reventa'];

/** A stored preparation type; anything else opens as `cocina`. */
export const preparationOf = (value: unknown): TipoPreparacion =>
	TIPOS_PREPARACION.find((tipo) => tipo === value) ?? 'cocina';

const openBasics = (form: ProductForm, variantes: boolean) => ({
	...form.sections,
	secInfo: true,
	secPrecio: true,
	secVariantes: variantes
});

/** What choosing a product type sets; the basic and price sections open. */
export function productTypeChanges(form: ProductForm, type: ProductType): Partial<ProductForm> {
	const common = { productType: type, availabilityMode: 'stock' as const, soldByWeight: false };
	switch (type) {
		case 'estandar':
			return { ...common, unidadBase: 'Unidad', sections: openBasics(form, false) };
		case 'granel':
			return {
				...common,
				soldByWeight: true,
				unidadBase: measureUnit(form),
				sections: openBasics(form, false)
			};
		case 'variantes':
			return { ...common, unidadBase: 'Unidad', sections: openBasics(form, true) };
		case 'servicio':
			return {
				...common,
				availabilityMode: 'service',
				unidadBase: 'Servicio',
				stock: '',
				stockMinimo: '',
				sections: openBasics(form, false)
			};
	}
}

/** A restaurant's choice: by piece, "Unidad", variants closed, mode stock. */
export function preparationChanges(form: ProductForm, tipo: TipoPreparacion): Partial<ProductForm> {
	return {
		tipoPreparacion: tipo,
		soldByWeight: false,
		unidadBase: 'Unidad',
		availabilityMode: 'stock',
		sections: openBasics(form, false)
	};
}
