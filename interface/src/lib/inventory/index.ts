// The inventory area: the product record as screens read it, the product list and its columns.
export { costUsd, priceSides, priceUsd, productId, productPictures } from './product-record';
export { taxBadge } from './tax-badge';
export {
	breakdownRows,
	stockCell,
	stockLevel,
	weightUnit,
	type StockCell,
	type StockLevel
} from './stock-cell';
export {
	columnConfigOf,
	CUSTOM_COLUMN_TYPES,
	HIDEABLE_COLUMNS,
	PRESET_COLUMNS,
	tableColumns,
	type PresetColumn,
	type TableColumn
} from './columns';
export { customColumnError, PRODUCT_FIELDS } from './custom-column-name';
export { customCell, openableUrl, type CustomCell } from './custom-cell';
export { listQueryOf, withWarehouse, type ListQuery } from './list-address';
export { cachedProducts } from './product-cache';
export { offlinePage } from './offline-list';
export { productPublicUrl } from './public-link';
export { loadInventory, INVENTORY_LIST, type InventoryPageData } from './load-inventory';
export { loadColumnConfigPage, type ColumnConfigPageData } from './load-column-config';
export { inventorySort } from './inventory-sort.svelte';
export { default as InventoryScreen } from './screens/InventoryScreen.svelte';
export { default as ColumnConfigScreen } from './screens/ColumnConfigScreen.svelte';
export { default as ProductEditorScreen } from './editor/screens/ProductEditorScreen.svelte';
export * from './warehouses';
