export { default as DriverScreen } from './screens/DriverScreen.svelte';
