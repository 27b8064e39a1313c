// Selling without a connection: the queue of sales (and cash-session openings) kept on this
// device, their replay, and the copy of each warehouse's open cash session.
export {
	cashOpeningQueued,
	enqueueCashOpening,
	enqueueSale,
	type OpeningBody,
	type QueuedSale,
	type SaleBody
} from './sale-queue';
export {
	asCashSession,
	forgetCashSession,
	keepCashSession,
	keptCashSession,
	onCashSessionKept
} from './cash-session-copy';
export { requestSaleReplay } from './background-replay';
export { saleOwner, type SaleOwner } from './sale-owner';
export { saleSync } from './sale-sync.svelte';
export { default as PendingSalesBadge } from './PendingSalesBadge.svelte';
