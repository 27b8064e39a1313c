import { inventorySort, INVENTORY_LIST, listQueryOf, loadInventory } from '$lib/inventory';
import type { PageLoad } from './$types';

// The root loader decides first whether this person may see the inventory at all.
export const load: PageLoad = async ({ url, fetch, parent, depends }) => {
	depends(INVENTORY_LIST);
	await parent();
	return loadInventory(listQueryOf(url), inventorySort.current, fetch);
};
