const isControl = (c: string) => c.charCodeAt(0) < 0x20 || c.charCodeAt(0) === 0x7f;

/**
 * The `next` query parameter as a path of this application, or null. Anything that could
 * leave the application (another host, a scheme, a backslash that browsers read as "/")
 * is refused, so a crafted sign-in link cannot send the person elsewhere.
 */
export function safeNextPath(raw: string | null | undefined): string | null {
	if (!raw || !raw.startsWith('/') || raw.startsWith('//')) return null;
	if (raw.includes('\\') || [...raw].some(isControl)) return null;
	const parsed = new URL(raw, 'http://negova.invalid');
	if (parsed.origin !== 'http://negova.invalid') return null;
	return parsed.pathname + parsed.search + parsed.hash;
}
