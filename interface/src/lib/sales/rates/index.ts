export { RatesScreen } from './rates-screen.svelte';
export { rateRows, updatedAt, type RateRow } from './rates-view';
export { localDay, refreshedToday, rememberRefresh } from './refresh-rule';
export { default as RatesPage } from './RatesPage.svelte';
export { contextLinks, type RatesContext } from './context-links';
export { default as CalcFab } from './CalcFab.svelte';
export { CalcFabState } from './calc-fab.svelte';
