// Where the edit route returns after saving or deleting: its `from`, when that is safe.

export const INVENTORY_PATH = '/inventario';

/** A dot segment ("..", "%2e") could climb out of the inventory once the browser resolves it. */
function climbs(path: string): boolean {
	return path
		.split(/[?#]/, 1)[0]!
		.split('/')
		.some((segment) => /^(\.|%2e){1,2}$/i.test(segment));
}

/**
 * `from` when it is a path of this origin under /inventario ("/inventario" then the end,
 * "/", "?" or "#"), with no "//", backslash, scheme, blank or dot segment; else /inventario.
 */
export function returnPath(from: string | null | undefined): string {
	if (!from) return INVENTORY_PATH;
	const safe =
		/^\/inventario(?:$|[/?#])/.test(from) &&
		!from.includes('//') &&
		!from.includes('\\') &&
		![...from].some((ch) => ch.charCodeAt(0) <= 0x20 || ch.charCodeAt(0) === 0x7f) &&
		!climbs(from);
	return safe ? from : INVENTORY_PATH;
}
