export { default as Navbar } from './Navbar.svelte';
export { FRAME_EVENTS } from './frame-events';
export { theme, ThemeState } from './theme.svelte';
