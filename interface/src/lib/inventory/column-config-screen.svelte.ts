import {
	errorMessage,
	productosApi,
	type ColumnConfig,
	type CustomColumnType
} from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { isPresetColumn, type PresetColumn } from './columns';
import { configBody, moveItem, rowErrors, type CustomRow } from './column-editor';
import { customColumnError, typedColumnName } from './custom-column-name';

/** The column configuration being edited; nothing reaches the service before "Guardar". */
export class ColumnConfigEditor {
	order = $state<PresetColumn[]>([]);
	hidden = $state<string[]>([]);
	custom = $state<CustomRow[]>([]);
	saving = $state(false);

	readonly hasErrors = $derived(this.custom.some((row) => row.error !== null));

	#nextKey = 0;
	#save: typeof productosApi.updateColumnConfig;

	constructor(
		config: ColumnConfig | null,
		save: typeof productosApi.updateColumnConfig = productosApi.updateColumnConfig
	) {
		this.#save = save;
		if (!config) return;
		this.order = config.column_order.filter(isPresetColumn);
		this.hidden = [...config.hidden_columns];
		this.custom = config.custom_columns.map((c) => this.#row(c.name, c.type, true));
	}

	#row(name: string, type: CustomColumnType, saved: boolean): CustomRow {
		return { key: this.#nextKey++, name, type, saved, error: null };
	}

	move(from: number, to: number): void {
		this.order = moveItem(this.order, from, to);
	}

	isHidden(key: PresetColumn): boolean {
		return this.hidden.includes(key);
	}

	toggleHidden(key: PresetColumn): void {
		this.hidden = this.isHidden(key) ? this.hidden.filter((k) => k !== key) : [...this.hidden, key];
	}

	addCustom(): void {
		this.custom.push(this.#row('', 'string', false));
	}

	/** Typing a new column's name: lower case, checked at once. A saved name stays. */
	rename(row: CustomRow, text: string): void {
		if (row.saved) return;
		row.name = typedColumnName(text);
		row.error = customColumnError(
			row.name,
			this.custom.filter((other) => other !== row).map((other) => other.name)
		);
	}

	setType(row: CustomRow, type: CustomColumnType): void {
		row.type = type;
	}

	remove(row: CustomRow): void {
		this.custom = this.custom.filter((other) => other !== row);
	}

	/** Checks every name again and saves; true when the service took it. */
	async save(): Promise<boolean> {
		rowErrors(this.custom).forEach((error, i) => (this.custom[i]!.error = error));
		if (this.hasErrors || this.saving) return false;
		this.saving = true;
		try {
			await this.#save({ ...configBody(this.order, this.hidden, this.custom) });
			toast.success('Configuración guardada exitosamente');
			return true;
		} catch (error) {
			toast.error(errorMessage(error, 'Error al guardar'));
			return false;
		} finally {
			this.saving = false;
		}
	}
}
