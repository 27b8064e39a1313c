// The public exchange-rate service: outside ours, no credentials, its address fixed per build.
const base = __NEGOVA_RATES_PUBLIC_URL__.replace(/\/+$/, '');
const TIMEOUT_MS = 5_000;

/** The parsed JSON of one GET, or null for any failure (no service, time-out, bad answer). */
async function getJson(path: string, fetchFn: typeof fetch): Promise<unknown> {
	if (!base) return null;
	try {
		const response = await fetchFn(base + path, {
			headers: { Accept: 'application/json' },
			signal: AbortSignal.timeout(TIMEOUT_MS)
		});
		return response.ok ? ((await response.json()) as unknown) : null;
	} catch (error) {
		console.warn('[tasas públicas] No se pudo leer', path, error);
		return null;
	}
}

/** The official dollar rate, or 0 when the service has none or cannot be reached. */
export async function officialDollar(fetchFn: typeof fetch = globalThis.fetch): Promise<number> {
	const answer = await getJson('/v1/dolares/oficial', fetchFn);
	const promedio =
		typeof answer === 'object' && answer !== null
			? (answer as Record<string, unknown>).promedio
			: undefined;
	return typeof promedio === 'number' && Number.isFinite(promedio) && promedio > 0 ? promedio : 0;
}

/** The dollar and euro series as they came (null where a call failed); the caller checks them. */
export async function publicRateSeries(
	fetchFn: typeof fetch = globalThis.fetch
): Promise<{ dolares: unknown; euros: unknown }> {
	const [dolares, euros] = await Promise.all([
		getJson('/v1/historicos/dolares', fetchFn),
		getJson('/v1/historicos/euros', fetchFn)
	]);
	return { dolares, euros };
}
