/** Whether the sales settings (`data` of the sales settings call) say the shop keeps no stock. */
export const worksWithoutInventory = (settings: unknown): boolean =>
	(settings as { business_mode?: unknown } | null)?.business_mode === 'no_inventory';
