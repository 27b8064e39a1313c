// Calls to the real service with the signed-in browser's cookies, for seeding and checking what
// a screen wrote.
import type { BrowserContext } from 'playwright-core';

/** The envelope's `data` of a call; any answer other than 2xx fails the test with its body. */
export async function serviceCall<T>(
	context: BrowserContext,
	url: string,
	verb: 'GET' | 'POST' | 'PUT' | 'DELETE',
	data?: object
): Promise<T> {
	const response = await context.request.fetch(url, { method: verb, data });
	if (!response.ok())
		throw new Error(`${verb} ${url}: ${response.status()} ${await response.text()}`);
	return ((await response.json()) as { data: T }).data;
}
