import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Almacen, type Envelope } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { WarehouseEditorState } from './warehouse-editor.svelte';

const principal: Almacen = {
	_id: 'a',
	nombre: 'Principal',
	color: '#1ec6b6',
	icon: 'box',
	is_default: true
};
const norte: Almacen = {
	_id: 'b',
	nombre: 'Norte',
	color: '#ff5b64',
	icon: 'truck',
	is_default: false
};

function fakeCalls() {
	return {
		list: vi.fn(() =>
			Promise.resolve<Envelope>({ success: true, data: { warehouses: [principal, norte] } })
		),
		create: vi.fn(() => Promise.resolve<Envelope>({ success: true, message: 'Almacén creado' })),
		update: vi.fn(() => Promise.resolve<Envelope>({ success: true }))
	};
}

describe('the new warehouse form', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});

	it('shows the preset look, then the first colour and icon no warehouse uses', async () => {
		const editor = new WarehouseEditorState(null, fakeCalls());
		expect([editor.form.color, editor.form.icon]).toEqual(['#ff5b64', 'archive']);
		await editor.applyDefaults();
		expect([editor.form.color, editor.form.icon]).toEqual(['#6c63ff', 'archive']);
	});

	it('keeps what the person picked before the warehouses were read', async () => {
		const editor = new WarehouseEditorState(null, fakeCalls());
		editor.pickColor('#ef4444');
		await editor.applyDefaults();
		expect([editor.form.color, editor.form.icon]).toEqual(['#ef4444', 'archive']);
	});

	it('refuses an empty name without calling the service', async () => {
		const calls = fakeCalls();
		const editor = new WarehouseEditorState(null, calls);
		editor.form.nombre = '  ';
		expect(await editor.save()).toBe(false);
		expect(editor.nameError).toBe('El nombre es obligatorio');
		expect(calls.create).not.toHaveBeenCalled();
	});

	it('creates with the trimmed fields and tells the quoted name', async () => {
		const calls = fakeCalls();
		const editor = new WarehouseEditorState(null, calls);
		Object.assign(editor.form, { nombre: ' Cava ', direccion: ' Sótano ' });
		editor.pickIcon('snowflake');
		expect(await editor.save()).toBe(true);
		expect(calls.create).toHaveBeenCalledWith({
			nombre: 'Cava',
			descripcion: '',
			direccion: 'Sótano',
			color: '#ff5b64',
			icon: 'snowflake'
		});
		expect(toast.success).toHaveBeenCalledWith('Almacén "Cava" creado');
	});

	it.each([
		[
			new ApiError(422, 'Ya existe un almacén con ese nombre'),
			'Ya existe un almacén con ese nombre'
		],
		[new ApiError(500, ''), 'Error al crear almacén']
	])('tells a failed creation %#', async (failure, message) => {
		const calls = fakeCalls();
		calls.create.mockRejectedValueOnce(failure);
		const editor = new WarehouseEditorState(null, calls);
		editor.form.nombre = 'Cava';
		expect(await editor.save()).toBe(false);
		expect(toast.error).toHaveBeenCalledWith(message);
		expect(editor.saving).toBe(false);
	});
});

describe('the edit form', () => {
	beforeEach(() => {
		vi.restoreAllMocks();
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});

	it('starts from the record, a stored box icon shown as the store', () => {
		const editor = new WarehouseEditorState(principal, fakeCalls());
		expect(editor.form).toMatchObject({ nombre: 'Principal', icon: 'store', makeMain: false });
	});

	it('makes a secondary warehouse the main one only when the switch is on', async () => {
		const calls = fakeCalls();
		const editor = new WarehouseEditorState(norte, calls);
		await editor.save();
		expect(calls.update).toHaveBeenLastCalledWith(
			'b',
			expect.not.objectContaining({ is_default: true })
		);
		editor.form.makeMain = true;
		await editor.save();
		expect(calls.update).toHaveBeenLastCalledWith(
			'b',
			expect.objectContaining({ is_default: true })
		);
		expect(toast.success).toHaveBeenCalledWith('Almacén actualizado correctamente');
	});

	it('tells a failed update with the fallback text', async () => {
		const calls = fakeCalls();
		calls.update.mockRejectedValueOnce(new ApiError(500, ''));
		const editor = new WarehouseEditorState(norte, calls);
		expect(await editor.save()).toBe(false);
		expect(toast.error).toHaveBeenCalledWith('Error al actualizar');
	});
});
