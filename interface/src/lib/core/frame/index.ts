export { default as Navbar } from './Navbar.svelte';
export { default as FrameBar } from './FrameBar.svelte';
export { default as RestaurantIcon } from './RestaurantIcon.svelte';
export { default as ShortcutsPanel } from './ShortcutsPanel.svelte';
export { default as SignOutAction } from './SignOutAction.svelte';
export { default as FrameLink } from './FrameLink.svelte';
export { default as KitchenSelector } from './KitchenSelector.svelte';
export { FRAME_EVENTS } from './frame-events';
export { theme, ThemeState } from './theme.svelte';
export { pageArea, type PageArea } from './page-area';
export { hideSplash } from './splash';
export { guardTouch } from './touch-guard';
export { applyWorkshopAccent } from './workshop-accent';
export { listenForShortcuts } from './shortcut-listener';
export { shortcutsPanel } from './shortcuts-panel.svelte';
export {
	isTypingTarget,
	shortcutsPanelOffered,
	type ShortcutItem,
	type ShortcutSection
} from './shortcuts';
export { APP_VERSION } from './version';
export { frameAllows } from './frame-permission';
export { inventoryActions, warehouseQuery, type FrameAction } from './inventory-links';
export { homeLinks } from './home-links';
export { windowControls } from './window-controls.svelte';
