// Receipt layouts in ESC/POS bytes, and the print agent's ticket and settings.
export type {
	KitchenTicketData,
	KitchenTicketItem,
	ModoCorte,
	ModifierSelection,
	ReceiptLayout,
	ReceiptPayment,
	RestaurantReceiptData,
	RestaurantReceiptItem,
	SaleReceiptData,
	SaleReceiptItem,
	ShiftClosingData,
	ShiftMethodAmount,
	StationFilter,
	TipoSeparador,
	TipoServicio
} from './receipt-types';
export { buildSaleReceipt, DEFAULT_SALE_FOOTER } from './sale-receipt';
export { buildKitchenTicket } from './kitchen-ticket';
export { buildRestaurantReceipt } from './restaurant-receipt';
export { buildShiftClosingReport } from './shift-closing-report';
export { TEST_RESTAURANT_RECEIPT, TEST_SALE_RECEIPT } from './test-receipts';
export { saleReceiptData } from './receipt-data';
export { readAgentSettings, writeAgentSettings, type AgentSettings } from './agent-settings';
export { agentTicket, type AgentTicket, type TicketOrganization } from './agent-ticket';
export type { TicketSource } from './venta-readers';
