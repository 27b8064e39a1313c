import { describe, expect, it } from 'vitest';
import { columnConfigOf, presetLabel, tableColumns } from './columns';

const headers = (config: Parameters<typeof columnConfigOf>[0], noInventory = false) =>
	tableColumns(columnConfigOf(config), noInventory).map((c) => c.label);

describe('the product table’s columns', () => {
	it.each([
		{
			name: 'defaults when the answer has none',
			config: null,
			noInventory: false,
			headers: ['QRs', 'Nombre', 'Categoría', 'Caracteristicas', 'Stock', 'Precio', 'Imagen']
		},
		{
			name: 'the saved order without hidden presets, custom ones after',
			config: {
				column_order: ['nombre', 'precio', 'stock', 'qr', 'categoria', 'caracteristicas', 'imagen'],
				hidden_columns: ['qr', 'imagen'],
				custom_columns: [
					{ name: 'marca', type: 'string' as const },
					{ name: 'ficha', type: 'url' as const }
				]
			},
			noInventory: false,
			headers: ['Nombre', 'Precio', 'Stock', 'Categoría', 'Caracteristicas', 'Marca', 'Ficha']
		},
		{
			name: 'no stock column without inventory, even when shown',
			config: { column_order: ['nombre', 'stock', 'precio'], hidden_columns: [] },
			noInventory: true,
			headers: ['Nombre', 'Precio', 'QRs', 'Categoría', 'Caracteristicas', 'Imagen']
		},
		{
			name: 'name and price cannot be hidden; unknown keys are dropped',
			config: {
				column_order: ['nombre', 'bogus', 'precio'],
				hidden_columns: ['nombre', 'precio', 'stock', 'bogus']
			},
			noInventory: false,
			headers: ['Nombre', 'Precio', 'QRs', 'Categoría', 'Caracteristicas', 'Imagen']
		}
	])('$name', ({ config, noInventory, headers: expected }) => {
		expect(headers(config, noInventory)).toEqual(expected);
	});

	it('a custom column of an unknown type reads as text', () => {
		const config = columnConfigOf({
			custom_columns: [
				{ name: 'nota', type: 'raro' as never },
				{ name: '', type: 'url' }
			]
		});
		expect(config.custom_columns).toEqual([{ name: 'nota', type: 'string' }]);
	});

	it.each([
		['qr', false, 'QRs'],
		['categoria', false, 'Categoria'],
		['caracteristicas', true, 'Etiquetas / Alérgenos'],
		['stock', true, 'Disponibilidad / Stock'],
		['precio', true, 'Precio de Venta'],
		['categoria', true, 'Categoría'],
		['imagen', true, 'Imagen / Foto'],
		['nombre', true, 'Nombre']
	] as const)('on the configuration screen %s (restaurant %s) reads "%s"', (key, r, label) => {
		expect(presetLabel(key, r)).toBe(label);
	});
});
