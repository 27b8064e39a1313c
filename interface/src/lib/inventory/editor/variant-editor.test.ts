import { describe, expect, it } from 'vitest';
import { built } from './test-support';
import {
	activeVariants,
	addDimension,
	addOption,
	addVariant,
	combinationCountText,
	combinationGroups,
	combinations,
	multiNotice,
	removeDimension,
	removeOption,
	removeVariant,
	startVariantEditor,
	switchToMulti,
	switchToSimple,
	toggleGroup,
	updateCombination,
	updateVariant,
	variantReport,
	type VariantEditorState
} from './variant-editor';
import { newVariantRow, variantHighlighted, type VariantRow } from './variant-rows';

const stored = (fields: Partial<VariantRow>): VariantRow => ({ ...newVariantRow(), ...fields });

/** Talla (S, M) × Color (Rojo, Azul), built by hand from an empty multi editor. */
function tallaColor(): VariantEditorState {
	let state = built(switchToMulti(startVariantEditor([], null)));
	state = addDimension(addDimension(state, 'Talla'), 'Color');
	for (const talla of ['S', 'M']) state = addOption(state, 'Talla', talla);
	for (const color of ['Rojo', 'Azul']) state = addOption(state, 'Color', color);
	return state;
}

const names = (state: VariantEditorState) => variantReport(state).variantes.map((v) => v.nombre);
const keyOf = (state: VariantEditorState, nombre: string) =>
	combinations(state).find((c) => c.row.nombre === nombre)!.key;
const withStock = (state: VariantEditorState, nombre: string, stock: string) =>
	updateCombination(state, keyOf(state, nombre), { stock });

describe('the variant editor in simple mode', () => {
	const start = () =>
		startVariantEditor(
			[stored({ id: 'a', nombre: 'Talla S' }), stored({ id: 'b', nombre: 'Vieja', activa: false })],
			[]
		);

	it('shows the active variants and reports the whole list without dimensions', () => {
		const state = start();
		expect(state.mode).toBe('simple');
		expect(activeVariants(state).map((v) => v.id)).toEqual(['a']);
		expect(variantReport(state)).toEqual({ variantes: state.simple, dimensiones: [] });
	});

	it('adds an active variant with stock 0 and keeps a removed one, inactive', () => {
		let state = addVariant(start());
		const added = state.simple[2]!;
		expect(added).toMatchObject({ nombre: '', stock: '0', activa: true });
		state = removeVariant(updateVariant(state, 'a', { stock: '7' }), 'a');
		expect(state.simple.map((v) => [v.id, v.activa])).toEqual([
			['a', false],
			['b', false],
			[added.id, true]
		]);
		expect(state.simple[0]!.stock).toBe('7');
	});

	it('refuses to switch to dimensions while a variant holds stock', () => {
		const state = updateVariant(start(), 'a', { stock: '2' });
		expect(switchToMulti(state)).toEqual({
			ok: false,
			error:
				'No puedes cambiar a variantes multidimensionales: hay variantes con stock. Pasa su stock a 0 primero.'
		});
		const switched = built(switchToMulti(start()));
		expect([switched.mode, switched.dimensions]).toEqual(['multi', []]);
	});
});

describe('the variant editor in multi mode', () => {
	it('generates every combination, the first dimension varying slowest', () => {
		const state = tallaColor();
		expect(names(state)).toEqual(['S / Rojo', 'S / Azul', 'M / Rojo', 'M / Azul']);
		expect(combinations(state).map((c) => c.key)).toEqual(['S|Rojo', 'S|Azul', 'M|Rojo', 'M|Azul']);
		expect(variantReport(state).dimensiones).toEqual(['Talla', 'Color']);
		expect(variantReport(state).variantes[0]).toMatchObject({
			atributos: { Talla: 'S', Color: 'Rojo' },
			precioUsd: '',
			stock: '0',
			activa: true
		});
		expect(combinationCountText(state)).toBe('4 combinaciones');
	});

	it('keeps identifiers and edits of combinations across changes', () => {
		let state = withStock(tallaColor(), 'M / Azul', '3');
		const id = variantReport(state).variantes[3]!.id;
		state = addOption(state, 'Talla', 'L');
		expect(names(state)).toHaveLength(6);
		expect(variantReport(state).variantes[3]).toMatchObject({ id, stock: '3' });
	});

	it('ignores blank and repeated dimensions and options', () => {
		const state = tallaColor();
		expect(addDimension(state, '  ')).toBe(state);
		expect(addDimension(state, 'talla')).toBe(state);
		expect(addOption(state, 'Color', ' rojo ')).toBe(state);
		expect(addOption(state, 'Color', '')).toBe(state);
	});

	it('takes "__proto__" as a name like any other', () => {
		let state = built(switchToMulti(startVariantEditor([], null)));
		state = addOption(addDimension(state, '__proto__'), '__proto__', '__proto__');
		expect(variantReport(state).variantes).toMatchObject([
			{ nombre: '__proto__', atributos: { ['__proto__']: '__proto__' } }
		]);
		expect(Object.getPrototypeOf(variantReport(state).variantes[0]!.atributos)).toBe(
			Object.prototype
		);
	});

	it('removing an option drops the combinations that use it', () => {
		const state = built(removeOption(tallaColor(), 'Talla', 'M'));
		expect(names(state)).toEqual(['S / Rojo', 'S / Azul']);
	});

	it.each([
		[
			'an option whose combinations hold stock',
			(s: VariantEditorState) => removeOption(withStock(s, 'M / Rojo', '3'), 'Talla', 'M'),
			'No puedes quitar "M": hay combinaciones con stock que lo usan. Pasa su stock a 0 primero.'
		],
		[
			'a dimension that would merge a stocked combination with another',
			(s: VariantEditorState) => removeDimension(withStock(s, 'S / Rojo', '2'), 'Color'),
			'No puedes quitar "Color": hay combinaciones con stock que se fusionarían. Pasa su stock a 0 primero.'
		]
	])('refuses to remove %s', (_case, remove, error) => {
		expect(remove(tallaColor())).toEqual({ ok: false, error });
	});

	it('refuses to drop stocked combinations with the last dimension', () => {
		let state = addOption(
			addDimension(built(switchToMulti(startVariantEditor([], null))), 'Talla'),
			'Talla',
			'S'
		);
		state = withStock(state, 'S', '1');
		expect(removeDimension(state, 'Talla')).toEqual({
			ok: false,
			error:
				'No puedes quitar "Talla": se perderían combinaciones con stock. Pasa su stock a 0 primero.'
		});
		expect(combinations(built(removeDimension(withStock(state, 'S', '0'), 'Talla')))).toEqual([]);
	});

	it('removing a dimension re-files combinations under their shorter keys, stock kept', () => {
		let state = built(removeOption(tallaColor(), 'Color', 'Azul'));
		state = withStock(state, 'S / Rojo', '4');
		const id = variantReport(state).variantes[0]!.id;
		state = built(removeDimension(state, 'Color'));
		expect(names(state)).toEqual(['S', 'M']);
		expect(variantReport(state).variantes[0]).toMatchObject({
			id,
			stock: '4',
			atributos: { Talla: 'S' }
		});
		expect(variantReport(state).dimensiones).toEqual(['Talla']);
	});

	it('a dimension’s first option joins the combinations already there', () => {
		let state = addOption(
			addDimension(built(switchToMulti(startVariantEditor([], null))), 'Talla'),
			'Talla',
			'S'
		);
		state = withStock(state, 'S', '5');
		const id = variantReport(state).variantes[0]!.id;
		state = addOption(addDimension(state, 'Color'), 'Color', 'Rojo');
		expect(variantReport(state).variantes).toMatchObject([{ id, nombre: 'S / Rojo', stock: '5' }]);
	});

	it('starts from stored variants, indexing the active ones and taking back an inactive one', () => {
		const state = startVariantEditor(
			[
				stored({
					id: 'v1',
					nombre: 'S / Rojo',
					atributos: { Talla: 'S', Color: 'Rojo' },
					stock: '4'
				}),
				stored({
					id: 'v2',
					nombre: 'M / Rojo',
					atributos: { Talla: 'M', Color: 'Rojo' },
					activa: false
				})
			],
			['Talla', 'Color']
		);
		expect(state.mode).toBe('multi');
		expect(state.dimensions).toEqual([
			{ nombre: 'Talla', opciones: ['S'] },
			{ nombre: 'Color', opciones: ['Rojo'] }
		]);
		const again = addOption(state, 'Talla', 'M');
		expect(variantReport(again).variantes.map((v) => [v.id, v.stock, v.activa])).toEqual([
			['v1', '4', true],
			['v2', '0', true]
		]);
	});

	it('groups combinations under the first dimension’s values, open until folded', () => {
		const state = toggleGroup(tallaColor(), 'M');
		const groups = combinationGroups(state);
		expect(groups.map((g) => [g.title, g.open, g.rows.map((r) => r.others)])).toEqual([
			['Talla: S', true, [['Color: Rojo'], ['Color: Azul']]],
			['Talla: M', false, [['Color: Rojo'], ['Color: Azul']]]
		]);
		expect(combinationGroups(toggleGroup(state, 'M'))[1]!.open).toBe(true);
	});

	it('explains what is missing before there are combinations', () => {
		const empty = built(switchToMulti(startVariantEditor([], null)));
		expect(multiNotice(empty)).toBe('Define al menos una dimensión (ej. "Talla") para comenzar.');
		expect(multiNotice(addDimension(empty, 'Talla'))).toBe(
			'Agrega opciones a las dimensiones para generar las combinaciones.'
		);
		expect(multiNotice(tallaColor())).toBeNull();
	});

	it('highlights rows with stock, a price or a code', () => {
		const [plain, priced] = combinations(
			updateCombination(tallaColor(), 'S|Azul', { precioUsd: '5,00' })
		);
		expect(variantHighlighted(plain!.row)).toBe(false);
		expect(variantHighlighted(priced!.row)).toBe(true);
	});

	it('returns to simple variants only when no combination holds stock', () => {
		const stocked = withStock(tallaColor(), 'S / Azul', '1');
		expect(switchToSimple(stocked)).toEqual({
			ok: false,
			error:
				'No puedes volver a variantes simples: hay combinaciones con stock. Pasa su stock a 0 primero.'
		});
		expect(variantReport(built(switchToSimple(tallaColor())))).toEqual({
			variantes: [],
			dimensiones: []
		});
	});
});
