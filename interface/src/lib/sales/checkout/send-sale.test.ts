import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type VentaRequest } from '$lib/core/api';
import { toast } from '$lib/core/toast';
import { lostConnection, NOT_KEPT, sendSale, type SendCalls } from './send-sale';

const BODY = { offline_id: 'id-1' } as VentaRequest;
const OWNER = { org_id: 'o1', user_id: 'u1' };

beforeEach(() => {
	for (const kind of ['success', 'error', 'warning'] as const) vi.spyOn(toast, kind);
});
afterEach(() => vi.restoreAllMocks());

describe('whether a failure lost the connection', () => {
	it.each([
		[
			'no answer',
			new Error('No se pudo conectar con el servidor. Verifica tu conexión.'),
			true,
			true
		],
		['an abort', new DOMException('Aborted', 'AbortError'), true, true],
		['a service down', new ApiError(503, 'x'), true, true],
		[
			'a refusal that mentions the server',
			new ApiError(400, 'El servidor rechazó la conexión'),
			true,
			false
		],
		['a refusal while the device is offline', new ApiError(422, 'x'), false, true]
	])('%s: %s', (_, error, online, lost) => {
		expect(lostConnection(error, online)).toBe(lost);
	});
});

describe('sending a sale', () => {
	const calls = (
		create: SendCalls['create'],
		enqueue: SendCalls['enqueue'] = vi.fn(() => Promise.resolve())
	) => ({
		create: vi.fn(create),
		enqueue: vi.fn(enqueue),
		online: () => true,
		registered: vi.fn()
	});

	it.each([
		['answered', () => Promise.resolve({ data: { _id: 'v1' } }), 'registered', 'success'],
		// An earlier try of the same sale reached the service.
		[
			'answered 409',
			() => Promise.reject(new ApiError(409, 'Venta duplicada')),
			'registered',
			'success'
		],
		[
			'refused',
			() => Promise.reject(new ApiError(422, 'Stock insuficiente de Harina')),
			'kept',
			'error'
		],
		['lost', () => Promise.reject(new Error('offline')), 'queued', 'warning']
	] as const)('%s: %s', async (what, create, outcome, said) => {
		const c = calls(create);
		expect(await sendSale(BODY, OWNER, c)).toBe(outcome);
		expect(toast[said]).toHaveBeenCalledOnce();
		expect(c.enqueue).toHaveBeenCalledTimes(outcome === 'queued' ? 1 : 0);
		// Only a sale registered by this try is printed, from the service's answer.
		if (what === 'answered') expect(c.registered).toHaveBeenCalledWith({ data: { _id: 'v1' } });
		else expect(c.registered).not.toHaveBeenCalled();
	});

	it('queues the very body it tried to send', async () => {
		const c = calls(() => Promise.reject(new ApiError(500, 'x')));
		await sendSale(BODY, OWNER, c);
		expect(c.enqueue).toHaveBeenCalledWith(BODY, OWNER);
	});

	it.each([
		['the device cannot store it', OWNER],
		['nobody is known to own it', null]
	])('keeps the sale on screen when %s', async (_, owner) => {
		const c = calls(
			() => Promise.reject(new Error('offline')),
			() => Promise.reject(new Error('QuotaExceededError'))
		);
		expect(await sendSale(BODY, owner, c)).toBe('kept');
		expect(toast.error).toHaveBeenCalledWith(NOT_KEPT);
		expect(toast.warning).not.toHaveBeenCalled();
	});
});
