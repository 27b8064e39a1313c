// Warehouses: their screens, the stock transfer dialog and the transfer history.
export { loadWarehousesPage, loadWarehouseToEdit, type EditWarehousePageData } from './load-pages';
export type { WarehouseList } from './warehouse-list';
/** The last warehouse list read on this device, for screens that work without a connection. */
export { rememberedWarehouses } from './warehouse-cache';
export { default as WarehousesScreen } from './screens/WarehousesScreen.svelte';
export { default as NewWarehouseScreen } from './screens/NewWarehouseScreen.svelte';
export { default as EditWarehouseScreen } from './screens/EditWarehouseScreen.svelte';
export { default as TransferStockModal } from './screens/TransferStockModal.svelte';
