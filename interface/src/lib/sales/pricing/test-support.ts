// Builders of products and choices for the pricing tests.
import type { Presentacion, Producto, Variante } from '$lib/core/api';
import type { CartChoices, PricingConfig } from './types';

export const config = (over: Partial<PricingConfig> = {}): PricingConfig => ({
	noInventory: false,
	bultoDefault: false,
	ivaDefaultPct: 16,
	allowBsRounding: false,
	...over
});

export const choices = (over: Partial<CartChoices> = {}): CartChoices => ({
	quantities: {},
	presentations: {},
	variants: {},
	dimensions: {},
	tiers: {},
	bsAdjustments: {},
	...over
});

export const product = (over: Partial<Producto> = {}): Producto => ({
	_id: 'p1',
	nombre: 'Harina',
	precio: { usd: 1, bs: 36.5 },
	stock: 10,
	...over
});

export const pack = (over: Partial<Presentacion> = {}): Presentacion => ({
	id: 'unidad',
	nombre: 'Unidad',
	factor: 1,
	precio_usd: 1,
	precio_bs: 36.5,
	activa: true,
	...over
});

export const variant = (over: Partial<Variante> = {}): Variante => ({
	id: 'v1',
	nombre: 'Rojo',
	atributos: {},
	precio_usd: null,
	precio_bs: null,
	stock: 5,
	activa: true,
	...over
});

export const byId = (...products: Producto[]): Map<string, Producto> =>
	new Map(products.map((p) => [p._id ?? '', p]));
