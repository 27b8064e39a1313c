import { afterEach, describe, expect, it } from 'vitest';
import { forgetPublicAddress, publicAddress, setApiBase, type FetchFn } from '$lib/core/api';
import { netValue, pendingInvoicesText, summaryShown } from './inventory-summary';
import { productPublicUrl } from './public-link';

const SUMMARY = {
	usd: 100,
	deuda_proveedores_usd: 30,
	productos_con_stock: 4,
	productos_sin_costo: 1,
	productos_repetidos: 0,
	compras_pendientes: 2
};

describe('the summary above the table', () => {
	it.each([
		[100, 30, 70],
		[100, 130, 0],
		[0, 0, 0]
	])('worth %s owing %s is %s net', (usd, deuda_proveedores_usd, net) => {
		expect(netValue({ usd, deuda_proveedores_usd })).toBe(net);
	});

	it.each([
		[0, ''],
		[1, '(1 factura pendiente)'],
		[3, '(3 facturas pendientes)']
	])('%i unpaid invoices: "%s"', (n, text) => {
		expect(pendingInvoicesText(n)).toBe(text);
	});

	it.each([
		[{ role: 'owner', productCount: 3, summary: SUMMARY, noInventory: false }, true],
		[{ role: 'employee', productCount: 3, summary: SUMMARY, noInventory: false }, false],
		[{ role: 'owner', productCount: 0, summary: SUMMARY, noInventory: false }, false],
		[{ role: 'owner', productCount: 3, summary: null, noInventory: false }, false],
		[{ role: 'owner', productCount: 3, summary: SUMMARY, noInventory: true }, false]
	])('%j shows the chips: %s', (input, shown) => {
		expect(summaryShown(input)).toBe(shown);
	});
});

describe('a product’s public address', () => {
	afterEach(() => {
		setApiBase('');
		forgetPublicAddress();
	});

	const healthSaying =
		(publicUrl: string): FetchFn =>
		() =>
			Promise.resolve(
				new Response(
					JSON.stringify({ success: true, message: '', data: { public_url: publicUrl } }),
					{
						headers: { 'Content-Type': 'application/json' }
					}
				)
			);

	it.each([
		['the configured public address', 'https://negova.example/', 'https://negova.example'],
		['else the address the service is called at', '', 'https://tienda.example.com']
	])('is %s', async (_, configured, base) => {
		setApiBase('https://tienda.example.com/');
		const address = await publicAddress(healthSaying(configured));
		expect(productPublicUrl(address, '65a1b2c3d4e5f60718293a4b')).toBe(
			`${base}/producto/65a1b2c3d4e5f60718293a4b`
		);
	});

	it('falls back to the page’s origin where the service serves the page and cannot say', async () => {
		const address = await publicAddress(() => Promise.reject(new TypeError('sin red')));
		expect(productPublicUrl(address, 'abc')).toBe(`${location.origin}/producto/abc`);
	});
});
