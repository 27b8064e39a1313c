// The sales settings screen.
export { default as SalesSettingsScreen } from './screens/SalesSettingsScreen.svelte';
