// The cash audit: every shift of the organization, its figures and its movements.
export { default as CashAuditScreen } from './screens/CashAuditScreen.svelte';
