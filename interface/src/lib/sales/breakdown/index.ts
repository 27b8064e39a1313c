// The sales-breakdown block of a cash shift, shared by the cash audit and the sales history.
export {
	BREAKDOWN_TITLE,
	breakdownRows,
	breakdownTotals,
	type BreakdownRow,
	type BreakdownTotals
} from './breakdown-rows';
export { default as SalesBreakdown } from './SalesBreakdown.svelte';
