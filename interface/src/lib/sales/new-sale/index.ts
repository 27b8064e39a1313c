export { default as NewSaleScreen } from './screens/NewSaleScreen.svelte';
