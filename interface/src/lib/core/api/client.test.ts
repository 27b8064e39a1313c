import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, loadJson, request } from './client';
import { setApiBase } from './config';
import { ApiError, lastApiError, LoadFetchError } from './errors';
import { answering, headersOf, unreachable } from './test-support';

beforeEach(() => setApiBase('http://servicio.test/'));

describe('request: answer to envelope or ApiError', () => {
	it.each([
		{
			name: '2xx with success false resolves',
			status: 200,
			body: { success: false, message: 'No permitido' },
			resolves: { success: false, message: 'No permitido' }
		},
		{ name: '204 without body', status: 204, body: null, error: [204, 'Error del servidor (204)'] },
		{
			name: '2xx with HTML',
			status: 200,
			body: '<html>',
			error: [200, 'Error del servidor (200)']
		},
		{
			name: '2xx with JSON null',
			status: 200,
			body: 'null',
			error: [200, 'Error del servidor (200)']
		},
		{
			name: '404 with a message',
			status: 404,
			body: { success: false, message: 'Ruta no encontrada', data: { reason: 'x' } },
			error: [404, 'Ruta no encontrada'],
			data: { reason: 'x' }
		},
		{
			name: '500 without message',
			status: 500,
			body: { success: false },
			error: [500, 'Error 500']
		},
		{
			name: '502 with text',
			status: 502,
			body: 'Bad Gateway',
			error: [502, 'Error del servidor (502)']
		}
	])('$name', async ({ status, body, resolves, error, data }) => {
		const call = request('GET', 'ventas/abc', undefined, null, answering(status, body));
		if (resolves) return expect(call).resolves.toEqual(resolves);
		const raised = await call.catch((e: unknown) => e);
		expect(raised).toBeInstanceOf(ApiError);
		expect(raised).toMatchObject({
			name: 'ApiError',
			status: error[0],
			message: error[1],
			data,
			context: { endpoint: 'ventas/abc', method: 'GET' }
		});
		expect(lastApiError()).toMatchObject({
			status: error[0],
			message: error[1],
			context: { endpoint: 'ventas/abc', method: 'GET' }
		});
		expect(Date.now() - Date.parse(lastApiError()!.timestamp)).toBeLessThan(5_000);
	});

	it('a network failure raises the plain error with no status', async () => {
		const raised = await request('GET', '/auth/me', undefined, null, unreachable()).catch(
			(e: unknown) => e
		);
		expect(raised).not.toBeInstanceOf(ApiError);
		expect(raised).toMatchObject({
			message: 'No se pudo conectar con el servidor. Verifica tu conexión.'
		});
		expect((raised as { status?: number }).status).toBeUndefined();
	});

	it('builds the call: API root, slash, JSON body, cookies, overridable Accept', async () => {
		const fetchFn = answering(200, { success: true });
		await request('POST', 'ventas/', { total: 1 }, { Accept: 'text/plain' }, fetchFn);
		const [url, init] = fetchFn.mock.calls[0]!;
		expect(url).toBe('http://servicio.test/api/v1/ventas/');
		expect(init).toMatchObject({ method: 'POST', credentials: 'include', body: '{"total":1}' });
		expect(headersOf(init).get('Accept')).toBe('text/plain');
		expect(headersOf(init).get('Content-Type')).toBe('application/json');
	});

	it('a call without body sends neither body nor content type; DELETE may carry one', async () => {
		const fetchFn = answering(200, { success: true });
		await api.get('/auth/me', fetchFn);
		await api.delete('/push/unsubscribe', { endpoint: 'e' }, fetchFn);
		const [get, del] = fetchFn.mock.calls.map(([, init]) => init ?? {});
		expect(get!.body).toBeUndefined();
		expect(headersOf(get).has('Content-Type')).toBe(false);
		expect(del!.body).toBe('{"endpoint":"e"}');
	});
});

describe('loadJson', () => {
	afterEach(() => {
		vi.useRealTimers();
		vi.restoreAllMocks();
	});

	/** A fetch that never answers and reports when its signal aborts. */
	function hanging() {
		const aborted = vi.fn();
		const fetchFn = vi.fn((_url: RequestInfo | URL, init?: RequestInit) => {
			init?.signal?.addEventListener('abort', aborted);
			return new Promise<Response>((_resolve, reject) =>
				init?.signal?.addEventListener('abort', () => reject(init.signal!.reason as Error))
			);
		});
		return { fetchFn, aborted };
	}

	it.each([
		{ online: true, timeout: undefined, before: 14_999, at: 15_000 },
		{ online: false, timeout: undefined, before: 1_199, at: 1_200 },
		{ online: true, timeout: 3_000, before: 2_999, at: 3_000 }
	])('aborts at $at ms (online $online)', async ({ online, timeout, before, at }) => {
		vi.useFakeTimers();
		vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(online);
		const { fetchFn, aborted } = hanging();
		const load = loadJson('/auth/me', fetchFn, timeout).catch((e: unknown) => e);
		await vi.advanceTimersByTimeAsync(before);
		expect(aborted).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(at - before);
		expect(aborted).toHaveBeenCalledOnce();
		expect(await load).toMatchObject({ name: 'AbortError' });
	});

	it('applies no time-out for 0', async () => {
		vi.useFakeTimers();
		const { fetchFn } = hanging();
		void loadJson('/auth/me', fetchFn, 0);
		expect(fetchFn.mock.calls[0]![1]!.signal).toBeUndefined();
		await vi.advanceTimersByTimeAsync(60_000);
	});

	it('raises LoadFetchError for non-2xx and returns the whole body otherwise', async () => {
		await expect(loadJson('/auth/me', answering(401, { success: false }))).rejects.toMatchObject({
			name: 'LoadFetchError',
			status: 401,
			message: 'Error 401'
		});
		await expect(loadJson('/auth/me', answering(401, {}))).rejects.toBeInstanceOf(LoadFetchError);
		const fetchFn = answering(200, { success: true, data: { user: 1 } });
		await expect(loadJson('auth/me', fetchFn)).resolves.toEqual({
			success: true,
			data: { user: 1 }
		});
		expect(fetchFn.mock.calls[0]![0]).toBe('http://servicio.test/api/v1/auth/me');
		expect(fetchFn.mock.calls[0]![1]).toMatchObject({ credentials: 'include' });
	});
});
