import { almacenesApi, errorMessage, type Almacen } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { defaultAppearance } from './appearance';
import {
	newWarehouseForm,
	warehouseBody,
	warehouseFormOf,
	type WarehouseForm
} from './warehouse-form';
import { readWarehouseList } from './warehouse-list';

/** The calls the forms make; tests hand in a fake. */
export type EditorCalls = Pick<typeof almacenesApi, 'list' | 'create' | 'update'>;

/** The new and edit forms: the fields, the name's error and the save. */
export class WarehouseEditorState {
	form = $state<WarehouseForm>(newWarehouseForm());
	nameError = $state('');
	saving = $state(false);
	/** The person picked a colour or icon: the defaults read later must not replace it. */
	#picked = false;

	readonly record: Almacen | null;
	#calls: EditorCalls;

	/** Without a record it creates; with one it edits that record. */
	constructor(record: Almacen | null = null, calls: EditorCalls = almacenesApi) {
		this.record = record;
		this.#calls = calls;
		if (record) this.form = warehouseFormOf(record);
	}

	pickColor(color: string): void {
		this.#picked = true;
		this.form.color = color;
	}

	pickIcon(icon: string): void {
		this.#picked = true;
		this.form.icon = icon;
	}

	/** A new warehouse starts with a colour and an icon the others do not use yet. */
	async applyDefaults(): Promise<void> {
		// Without any list the preset stays; the save will tell whether the service answers.
		const list = await readWarehouseList(this.#calls);
		if (list === 'signed-out' || list.error !== null || this.#picked) return;
		Object.assign(this.form, defaultAppearance(list.warehouses));
	}

	/** Sends the form; true once the service kept it. */
	async save(): Promise<boolean> {
		const built = warehouseBody(this.form, this.record);
		if ('error' in built) {
			this.nameError = built.error;
			return false;
		}
		this.nameError = '';
		this.saving = true;
		try {
			if (this.record) {
				await this.#calls.update(this.record._id, built.body);
				toast.success('Almacén actualizado correctamente');
			} else {
				await this.#calls.create(built.body);
				toast.success(`Almacén "${built.body.nombre}" creado`);
			}
			return true;
		} catch (error) {
			const fallback = this.record ? 'Error al actualizar' : 'Error al crear almacén';
			toast.error(errorMessage(error, fallback));
			return false;
		} finally {
			this.saving = false;
		}
	}
}
