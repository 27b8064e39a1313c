// The cash session of the point of sale: the shift the screen sells in, its blocker and panel.
export { CashSessionState } from './cash-session.svelte';
export { default as CashGate } from './screens/CashGate.svelte';
