import { api, type FetchFn } from '../client';
import { enc } from '../query';
import { downloadBinary } from '../transfer';

export const supplierOrdersApi = {
	status: (f?: FetchFn) => api.get('/supplier-orders/status', f),
	products: (f?: FetchFn) => api.get('/supplier-orders/products', f),
	setTaxExempt: (productId: string, taxExempt: boolean, f?: FetchFn) =>
		api.post(
			`/supplier-orders/products/${enc(productId)}/tax-exempt`,
			{ tax_exempt: taxExempt },
			f
		),
	/** The order sheet as a binary document. */
	export: (quantities: Record<string, number>, f?: FetchFn) =>
		downloadBinary('POST', '/supplier-orders/export', { quantities }, f)
};
