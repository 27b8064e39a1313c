import { describe, expect, it } from 'vitest';
import {
	buildModificadores,
	copySubGroupsToGroup,
	modifierRowsOf,
	moveModifierGroup,
	newModifierGroup,
	newModifierOption,
	type ModifierGroupRow,
	type ModifierOptionRow
} from './modifiers';

const option = (fields: Partial<ModifierOptionRow>): ModifierOptionRow => ({
	...newModifierOption(),
	...fields
});
const group = (fields: Partial<ModifierGroupRow>): ModifierGroupRow => ({
	...newModifierGroup(),
	...fields
});

describe('modifier groups saved', () => {
	const groups = [
		group({
			nombre: ' Proteína ',
			obligatorio: true,
			multiple: true,
			maximo: '2',
			opciones: [
				option({
					nombre: 'Pollo',
					productoAsociadoId: 'p1',
					extraUsd: '1,50',
					extraBs: '54,75',
					subGrupos: [
						group({
							nombre: 'Estilo',
							opciones: [option({ nombre: 'Tempura', extraUsd: '-1' }), option({ nombre: '' })]
						}),
						group({ nombre: 'Vacío', opciones: [option({ nombre: '' })] })
					]
				}),
				option({ nombre: '  ' })
			]
		}),
		group({ nombre: '', opciones: [option({ nombre: 'Queso' })] }),
		group({ nombre: 'Sin opciones', multiple: false, maximo: '3' })
	];

	it('keep named groups of a new product, named options, sub-groups with named options', () => {
		expect(buildModificadores(groups, 'new')).toEqual([
			{
				nombre: 'Proteína',
				obligatorio: true,
				multiple: true,
				maximo_opciones: 2,
				opciones: [
					{
						nombre: 'Pollo',
						precio_extra_usd: 1.5,
						precio_extra_bs: 54.75,
						producto_asociado_id: 'p1',
						sub_modificadores: [
							{
								nombre: 'Estilo',
								obligatorio: false,
								multiple: false,
								maximo_opciones: null,
								opciones: [
									{
										nombre: 'Tempura',
										precio_extra_usd: 0,
										precio_extra_bs: 0,
										producto_asociado_id: null
									}
								]
							}
						]
					}
				]
			},
			{
				nombre: 'Sin opciones',
				obligatorio: false,
				multiple: false,
				maximo_opciones: null,
				opciones: []
			}
		]);
	});

	it('keep the groups of an edited product that have a named option', () => {
		expect(buildModificadores(groups, 'edit').map((g) => g.nombre)).toEqual(['Proteína', '']);
	});

	it('send a maximum only when multiple and a positive whole number', () => {
		const maximo = (multiple: boolean, text: string) =>
			buildModificadores([group({ nombre: 'G', multiple, maximo: text })], 'new')[0]!
				.maximo_opciones;
		expect([maximo(true, '3'), maximo(true, '0'), maximo(true, ''), maximo(false, '3')]).toEqual([
			3,
			null,
			null,
			null
		]);
	});
});

describe('modifier rows', () => {
	it('"Copiar a todo el grupo" gives each other option fresh copies without products', () => {
		const source = option({
			nombre: 'Sushi',
			subGrupos: [
				group({
					nombre: 'Estilo',
					opciones: [option({ nombre: 'Tempura', productoAsociadoId: 'p9' })]
				})
			]
		});
		const copied = copySubGroupsToGroup(
			group({ opciones: [source, option({ nombre: 'Roll' })] }),
			0
		);
		const copy = copied.opciones[1]!.subGrupos[0]!;
		expect(copied.opciones[0]).toBe(source);
		expect(copy).toMatchObject({
			nombre: 'Estilo',
			opciones: [{ nombre: 'Tempura', productoAsociadoId: '' }]
		});
		expect(copy.key).not.toBe(source.subGrupos[0]!.key);
		expect(copy.opciones[0]!.key).not.toBe(source.subGrupos[0]!.opciones[0]!.key);
	});

	it('move up and down, and not past the ends', () => {
		const [a, b, c] = ['a', 'b', 'c'].map((nombre) => group({ nombre }));
		const list = [a!, b!, c!];
		expect(moveModifierGroup(list, 1, -1).map((g) => g.nombre)).toEqual(['b', 'a', 'c']);
		expect(moveModifierGroup(list, 1, 1).map((g) => g.nombre)).toEqual(['a', 'c', 'b']);
		expect(moveModifierGroup(list, 0, -1).map((g) => g.nombre)).toEqual(['a', 'b', 'c']);
	});

	it('come from stored groups with two-decimal extras and one level of sub-groups', () => {
		const [row] = modifierRowsOf([
			{
				nombre: 'Salsas',
				obligatorio: false,
				multiple: true,
				maximo_opciones: 2,
				opciones: [
					{
						nombre: 'Ajo',
						precio_extra_usd: 0.5,
						precio_extra_bs: 18.25,
						producto_asociado_id: null,
						sub_modificadores: [
							{
								nombre: 'Picante',
								obligatorio: false,
								multiple: false,
								maximo_opciones: null,
								opciones: []
							}
						]
					}
				]
			}
		]);
		expect(row).toMatchObject({
			nombre: 'Salsas',
			multiple: true,
			maximo: '2',
			opciones: [
				{
					nombre: 'Ajo',
					extraUsd: '0,50',
					extraBs: '18,25',
					productoAsociadoId: '',
					subGrupos: [{ nombre: 'Picante' }]
				}
			]
		});
	});
});
