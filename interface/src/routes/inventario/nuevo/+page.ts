import type { PageLoad } from './$types';

export const load: PageLoad = ({ url }) => ({ warehouseId: url.searchParams.get('warehouse_id') });
