// The product editor's "Historial de Costos" tab.
export { default as CostHistoryTab } from './screens/CostHistoryTab.svelte';
