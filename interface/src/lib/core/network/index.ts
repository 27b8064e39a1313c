export { network, onReconnect, NetworkState } from './network-state.svelte';
export { BANNER_PRIORITY, stackOffsets, type StackedItem } from './banner-stack';
export { stackedBanner } from './stacked-banner';
export { default as NetworkBadges } from './NetworkBadges.svelte';
