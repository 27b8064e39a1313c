// Selling without a connection: the queue of sales kept on this device and their replay.
export { enqueueSale, type QueuedSale, type SaleBody } from './sale-queue';
export { requestSaleReplay } from './background-replay';
export { saleOwner, type SaleOwner } from './sale-owner';
export { saleSync } from './sale-sync.svelte';
export { default as PendingSalesBadge } from './PendingSalesBadge.svelte';
