import { describe, expect, it, vi } from 'vitest';
import { ApiError, type ColumnConfig, type Envelope } from '$lib/core/api';
import { ColumnConfigEditor } from './column-config-screen.svelte';
import { configBody, moveItem, rowErrors } from './column-editor';

const CONFIG: ColumnConfig = {
	column_order: ['qr', 'nombre', 'categoria', 'caracteristicas', 'stock', 'precio', 'imagen'],
	hidden_columns: ['qr'],
	custom_columns: [{ name: 'marca', type: 'string' }]
};

describe('column configuration rules', () => {
	it.each([
		[0, 2, ['b', 'c', 'a', 'd']],
		[3, 0, ['d', 'a', 'b', 'c']],
		[1, 1, ['a', 'b', 'c', 'd']],
		[1, 9, ['a', 'b', 'c', 'd']],
		[-1, 0, ['a', 'b', 'c', 'd']]
	])('moving %i to %i', (from, to, order) => {
		expect(moveItem(['a', 'b', 'c', 'd'], from, to)).toEqual(order);
	});

	it('two rows with one name are both told', () => {
		expect(rowErrors([{ name: 'lote' }, { name: 'lote' }, { name: '' }])).toEqual([
			'"lote" ya está en uso',
			'"lote" ya está en uso',
			null
		]);
	});

	it('rows without a name are not saved', () => {
		expect(
			configBody(
				['nombre'],
				['qr'],
				[
					{ name: '', type: 'url' },
					{ name: 'lote', type: 'barcode' }
				]
			)
		).toEqual({
			column_order: ['nombre'],
			hidden_columns: ['qr'],
			custom_columns: [{ name: 'lote', type: 'barcode' }]
		});
	});
});

describe('the column configuration being edited', () => {
	const saved = (answer: Promise<Envelope>) => vi.fn((_config: unknown) => answer);

	it('a saved column keeps its name; a new one is lower-cased and checked as typed', () => {
		const editor = new ColumnConfigEditor(CONFIG, saved(Promise.resolve({})));
		editor.rename(editor.custom[0]!, 'otra');
		expect(editor.custom[0]!.name).toBe('marca');
		editor.addCustom();
		const row = editor.custom[1]!;
		editor.rename(row, 'Marca');
		expect([row.name, row.error, editor.hasErrors]).toEqual([
			'marca',
			'"marca" ya está en uso',
			true
		]);
		editor.rename(row, '');
		expect([row.error, editor.hasErrors]).toEqual([null, false]);
	});

	it('saves the order, the hidden presets and the named columns', async () => {
		const save = saved(Promise.resolve({ success: true }));
		const editor = new ColumnConfigEditor(CONFIG, save);
		editor.move(6, 0);
		editor.toggleHidden('qr');
		editor.toggleHidden('stock');
		editor.addCustom();
		editor.addCustom();
		editor.rename(editor.custom[2]!, 'Garantia');
		editor.setType(editor.custom[2]!, 'date');
		expect(await editor.save()).toBe(true);
		expect(save).toHaveBeenCalledWith({
			column_order: ['imagen', 'qr', 'nombre', 'categoria', 'caracteristicas', 'stock', 'precio'],
			hidden_columns: ['stock'],
			custom_columns: [
				{ name: 'marca', type: 'string' },
				{ name: 'garantia', type: 'date' }
			]
		});
	});

	it('a refused save keeps the edits', async () => {
		const editor = new ColumnConfigEditor(
			CONFIG,
			saved(Promise.reject(new ApiError(422, 'Nombre inválido')))
		);
		editor.remove(editor.custom[0]!);
		expect(await editor.save()).toBe(false);
		expect(editor.custom).toEqual([]);
		expect(editor.saving).toBe(false);
	});

	it('nothing is sent while a name is wrong', async () => {
		const save = saved(Promise.resolve({}));
		const editor = new ColumnConfigEditor(CONFIG, save);
		editor.addCustom();
		editor.rename(editor.custom[1]!, 'stock');
		expect(await editor.save()).toBe(false);
		expect(save).not.toHaveBeenCalled();
	});
});
