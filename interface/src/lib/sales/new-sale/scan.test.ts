// Scanned codes applied to the cart of the point of sale.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { RootData } from '$lib/core/session';
import { toast } from '$lib/core/toast';
import { pack, product, variant } from '../pricing/test-support';
import { NewSaleState } from './new-sale-screen.svelte';
import { emptyCatalogue, mergeProducts } from './sale-catalogue';

const root: RootData = {
	user: null,
	organization: null,
	organizations: [],
	permissions: ['*'],
	role: 'owner',
	modules: [],
	warehouse_id: null,
	cocina_puede_gestionar_stock: false,
	mesero_puede_cobrar: false,
	authed: true,
	authCheckFailed: false,
	isOffline: false
};

const soda = product({
	_id: 'soda',
	nombre: 'Refresco',
	stock: 24,
	presentaciones: [pack(), pack({ id: 'caja', nombre: 'Caja', factor: 12, barcode: 'CAJA' })]
});
const shirt = product({
	_id: 'shirt',
	nombre: 'Franela',
	variante_dimensiones: ['Talla'],
	variantes: [
		variant({ id: 's', nombre: 'S', atributos: { Talla: 'S' }, stock: 1, barcode: 'FR-S' }),
		variant({ id: 'm', nombre: 'M', atributos: { Talla: 'M' }, stock: 1 })
	]
});

describe('scanning into the cart', () => {
	let screen: NewSaleState;

	beforeEach(() => {
		localStorage.clear();
		screen = new NewSaleState(root);
		screen.catalogue = mergeProducts(emptyCatalogue(), [soda, shirt]);
	});

	it('chooses the scanned pack and adds one of it', () => {
		expect(screen.scan('caja')).toBe(true);
		expect(screen.scan('caja')).toBe(true);
		expect(screen.choices.quantities).toEqual({ 'soda::pres::caja': 2 });
		expect(screen.choices.presentations).toEqual({ soda: 'caja' });
	});

	it('chooses the scanned variant with its dimensions, and stops at its stock', () => {
		const warning = vi.spyOn(toast, 'warning');
		expect(screen.scan('fr-s')).toBe(true);
		expect(screen.choices.dimensions).toEqual({ shirt: { Talla: 'S' } });
		expect(screen.scan('FR-S')).toBe(false);
		expect(warning).toHaveBeenCalledWith('Stock máximo disponible para S: 1');
		expect(screen.choices.quantities).toEqual({ 'shirt::var::s': 1 });
	});

	it('leaves the cart alone for an unknown code', () => {
		const error = vi.spyOn(toast, 'error');
		expect(screen.scan('NADA')).toBe(false);
		expect(error).toHaveBeenCalledWith('Código no encontrado: NADA');
		expect(screen.choices.quantities).toEqual({});
	});
});
