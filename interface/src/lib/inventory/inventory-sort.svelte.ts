import { nextSort, type SortColumn, type SortState } from './list-address';

/** The table's sort: kept by the screen only, across its page and filter changes. */
export class InventorySortState {
	column = $state<SortColumn>('nombre');
	order = $state<SortState['order']>('asc');

	get current(): SortState {
		return { column: this.column, order: this.order };
	}

	sortBy(column: SortColumn): void {
		const next = nextSort(this.current, column);
		this.column = next.column;
		this.order = next.order;
	}
}

export const inventorySort = new InventorySortState();
