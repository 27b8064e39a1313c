// The point of sale as browser tests drive it: the product list, the sales the page sends and
// the badge of sales kept on this device until they are sent.
import type { Locator, Page, Request } from 'playwright-core';

export const SALES_PATH = '/api/v1/ventas/';
export const PENDING_ONE = '1 venta pendiente de sincronizar';

/** Opens a new sale and answers the row of `nombre` in the product list once it shows. */
export async function openNewSale(
	page: Page,
	serviceUrl: string,
	nombre: string
): Promise<Locator> {
	await page.goto(`${serviceUrl}/ventas/nueva`);
	const row = page.getByTestId('sale-product-row').filter({ hasText: nombre });
	await row.waitFor();
	return row;
}

/** A sale sent to the service (not a lookup below its path). */
export const isSalePost = (request: Request) =>
	request.method() === 'POST' && new URL(request.url()).pathname === SALES_PATH;

/** Every sale `page` sends from now on, in order. */
export function salesPosted(page: Page): Request[] {
	const posted: Request[] = [];
	page.on('request', (request) => {
		if (isSalePost(request)) posted.push(request);
	});
	return posted;
}

export const pendingBadge = (page: Page) => page.getByTestId('pending-sales');

/** Waits until the one sale kept on this device was sent: its toast shows and the badge goes. */
export async function syncedOne(page: Page): Promise<void> {
	await page.getByText('1 venta sincronizada correctamente').waitFor();
	await pendingBadge(page).waitFor({ state: 'detached' });
}
