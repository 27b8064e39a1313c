import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Payload } from '$lib/core/api';
import type { SaleOwner } from './sale-owner';
import { CASH_OPENING, SaleQueue } from './sale-queue';
import { SaleSync } from './sale-sync.svelte';
import {
	DISCARDED_OPENING_TEXT,
	DISCARDED_TEXT,
	MAX_REJECTIONS,
	NOTHING_SYNCED_TEXT,
	pendingText,
	syncedText
} from './sync-texts';
import { MemoryStore } from './test-support';

const ANA = { org_id: 'org-1', user_id: 'ana' };
const ANA_ELSEWHERE = { org_id: 'org-2', user_id: 'ana' };

const refusal = (status: number) => new ApiError(status, `Error ${status}`);
const NO_ANSWER = new Error('No se pudo conectar con el servidor. Verifica tu conexión.');

function setUp() {
	const queue = new SaleQueue(new MemoryStore());
	const sent: Payload[] = [];
	const answers: (Error | null)[] = [];
	const recorded: unknown[] = [];
	const state = { owner: ANA as SaleOwner | null, online: true, whileSending: () => {} };
	const notify = { success: vi.fn(), error: vi.fn() };
	const sync = new SaleSync({
		queue,
		send: (sale) => {
			sent.push(sale);
			state.whileSending();
			const answer = answers.shift() ?? null;
			return answer ? Promise.reject(answer) : Promise.resolve({ success: true });
		},
		sendOpening: (opening) => {
			sent.push({ ...opening });
			const answer = answers.shift() ?? null;
			return answer
				? Promise.reject(answer)
				: Promise.resolve({ _id: 'recorded', offline_id: opening.offline_id });
		},
		openingRecorded: (session) => recorded.push(session),
		owner: () => state.owner,
		online: () => state.online,
		notify,
		exclusive: (work) => work()
	});
	return { queue, sent, answers, recorded, state, notify, sync };
}

type World = ReturnType<typeof setUp>;

async function queueSales(world: World, ids: string[], owner: SaleOwner = ANA) {
	for (const id of ids) await world.queue.enqueue({ offline_id: id, total_usd: 5 }, owner);
}

describe('the page sale sync', () => {
	let world: World;
	beforeEach(() => {
		world = setUp();
	});

	it('sends each sale with its offline id and time, oldest first, and empties the queue', async () => {
		vi.useFakeTimers({ now: 5000 });
		await queueSales(world, ['b']);
		vi.setSystemTime(4000);
		await queueSales(world, ['a']);
		vi.useRealTimers();

		await world.sync.run();
		expect(world.sent).toEqual([
			{ offline_id: 'a', total_usd: 5, offline_timestamp: 4000 },
			{ offline_id: 'b', total_usd: 5, offline_timestamp: 5000 }
		]);
		expect(await world.queue.count(ANA)).toBe(0);
		expect(world.sync.pending).toBe(0);
		expect(world.notify.success).toHaveBeenCalledWith('2 ventas sincronizadas correctamente');
	});

	it.each([
		{ answer: 'ApiError 201 (unreadable body)', error: refusal(201), kept: false, counts: null },
		{ answer: '409 (already recorded)', error: refusal(409), kept: false, counts: null },
		{ answer: '400', error: refusal(400), kept: true, counts: [1, 1] },
		{ answer: '422', error: refusal(422), kept: true, counts: [1, 1] },
		{ answer: '401', error: refusal(401), kept: true, counts: [1, 0] },
		{ answer: '403', error: refusal(403), kept: true, counts: [1, 0] },
		{ answer: '404', error: refusal(404), kept: true, counts: [1, 0] },
		{ answer: '500', error: refusal(500), kept: true, counts: [1, 0] },
		{ answer: '503', error: refusal(503), kept: true, counts: [1, 0] },
		{ answer: 'no answer', error: NO_ANSWER, kept: true, counts: [1, 0] }
	])('answered $answer: kept $kept', async ({ error, kept, counts }) => {
		await queueSales(world, ['v-1']);
		world.answers.push(error);
		await world.sync.run();
		const left = await world.queue.list(ANA);
		expect(left.length).toBe(kept ? 1 : 0);
		if (counts) expect([left[0]?.retries, left[0]?.rejections]).toEqual(counts);
		expect(world.sync.pending).toBe(kept ? 1 : 0);
	});

	it('discards a sale on its fifth refusal, not before, whatever failed in between', async () => {
		await queueSales(world, ['v-1']);
		// Network failures and server errors never count toward the discard.
		for (const error of [NO_ANSWER, refusal(500), NO_ANSWER, refusal(503), NO_ANSWER]) {
			world.answers.push(error);
			await world.sync.run();
		}
		for (let refusals = 1; refusals <= 4; refusals++) {
			world.answers.push(refusal(422));
			await world.sync.run();
		}
		expect(await world.queue.list(ANA)).toMatchObject([{ retries: 9, rejections: 4 }]);
		expect(world.notify.error).not.toHaveBeenCalledWith(DISCARDED_TEXT);

		world.answers.push(refusal(400));
		await world.sync.run();
		expect(await world.queue.count(ANA)).toBe(0);
		expect(world.notify.error).toHaveBeenCalledWith(
			'Una venta con datos inválidos no pudo sincronizarse tras 5 intentos y fue descartada.'
		);
	});

	it.each([
		{ answers: [null], success: '1 venta sincronizada correctamente', error: null },
		{ answers: [null, NO_ANSWER], success: '1 venta sincronizada correctamente', error: null },
		{ answers: [NO_ANSWER, refusal(500)], success: null, error: NOTHING_SYNCED_TEXT },
		{ answers: [refusal(422), refusal(422)], success: null, error: null },
		{ answers: [refusal(409), refusal(409)], success: syncedText(2), error: null }
	])('after a run answered $answers.length sales: $success / $error', async (row) => {
		await queueSales(
			world,
			row.answers.map((_, i) => `v-${i}`)
		);
		world.answers.push(...row.answers);
		await world.sync.run();
		if (row.success) expect(world.notify.success).toHaveBeenCalledExactlyOnceWith(row.success);
		else expect(world.notify.success).not.toHaveBeenCalled();
		if (row.error) expect(world.notify.error).toHaveBeenCalledExactlyOnceWith(row.error);
		else expect(world.notify.error).not.toHaveBeenCalled();
	});

	it('an empty queue sends nothing and says nothing', async () => {
		await world.sync.run();
		expect(world.sent).toEqual([]);
		expect(world.notify.success).not.toHaveBeenCalled();
		expect(world.notify.error).not.toHaveBeenCalled();
	});

	it('runs once at a time: a second call joins the run going on', async () => {
		await queueSales(world, ['v-1', 'v-2']);
		const first = world.sync.run();
		expect(world.sync.running).toBe(true);
		const second = world.sync.run();
		expect(second).toBe(first);
		await Promise.all([first, second]);
		expect(world.sent.map((s) => s.offline_id)).toEqual(['v-1', 'v-2']);
		expect(world.sync.running).toBe(false);
	});

	it('sends only the current session’s sales, and stops when the session changes mid-run', async () => {
		await queueSales(world, ['elsewhere'], ANA_ELSEWHERE);
		await queueSales(world, ['v-1', 'v-2']);
		// The organization changes while the first sale is on its way.
		world.state.whileSending = () => (world.state.owner = ANA_ELSEWHERE);
		await world.sync.run();
		expect(world.sent.map((s) => s.offline_id)).toEqual(['v-1']);
		expect((await world.queue.list(ANA)).map((s) => s.id)).toEqual(['v-2']);
		expect(await world.queue.count(ANA_ELSEWHERE)).toBe(1);
	});

	it('nobody signed in: nothing is sent and nothing is pending', async () => {
		await queueSales(world, ['v-1']);
		world.state.owner = null;
		await world.sync.run();
		await world.sync.refresh();
		expect(world.sent).toEqual([]);
		expect(world.sync.pending).toBe(0);
		expect(await world.queue.count(ANA)).toBe(1);
	});

	it('counts a sale as soon as it is queued', async () => {
		await queueSales(world, ['v-1']);
		await vi.waitFor(() => expect(world.sync.pending).toBe(1));
	});

	it('keeps the count shown when the store cannot be read', async () => {
		await queueSales(world, ['v-1']);
		await world.sync.refresh();
		vi.spyOn(world.queue, 'count').mockRejectedValue(new Error('IndexedDB list failed'));
		await world.sync.refresh();
		expect(world.sync.pending).toBe(1);
	});

	it('logs a run the store breaks, and runs again afterwards', async () => {
		await queueSales(world, ['v-1']);
		const list = vi.spyOn(world.queue, 'list').mockRejectedValueOnce(new Error('broken'));
		const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
		await world.sync.run();
		expect(logged).toHaveBeenCalledWith('[syncVentas] Error:', expect.any(Error));
		expect(world.sync.running).toBe(false);
		await world.sync.run();
		expect(world.sent).toHaveLength(1);
		list.mockRestore();
		logged.mockRestore();
	});
});

describe('replaying a cash-session opening made without connection', () => {
	const OPENING = 'offline_session_1700000000000';
	let world: World;

	beforeEach(async () => {
		world = setUp();
		vi.useFakeTimers({ now: 1000 });
		await queueSales(world, ['v-early']);
		vi.setSystemTime(2000);
		await world.queue.enqueue(
			{ offline_id: OPENING, warehouse_id: 'w1', monto_inicial: { usd: 20, bs: 0 } },
			ANA,
			CASH_OPENING
		);
		vi.useRealTimers();
	});

	it('sends the opening before every sale, as it was queued, and keeps what the service holds', async () => {
		await world.sync.run();
		expect(world.sent.map((s) => s.offline_id)).toEqual([OPENING, 'v-early']);
		expect(world.sent[0]).not.toHaveProperty('offline_timestamp');
		expect(world.recorded).toEqual([{ _id: 'recorded', offline_id: OPENING }]);
		expect(world.notify.success).toHaveBeenCalledExactlyOnceWith(syncedText(1));
	});

	it('takes the session a 409 carries: the service had it, or another shift is open', async () => {
		const open = { _id: 'open-one', warehouse_id: 'w1' };
		world.answers.push(new ApiError(409, 'Ya hay una caja abierta en esta sede.', open));
		await world.sync.run();
		expect(world.recorded).toEqual([open]);
		expect(await world.queue.list(ANA)).toEqual([]);
	});

	it.each([
		{ answer: 'no answer', error: NO_ANSWER, retries: 1, rejections: 0 },
		{ answer: '500', error: refusal(500), retries: 1, rejections: 0 },
		{ answer: '400', error: refusal(400), retries: 1, rejections: 1 }
	])('answered $answer: the opening stays and its sales wait', async (row) => {
		world.answers.push(row.error);
		await world.sync.run();
		expect(world.sent.map((s) => s.offline_id)).toEqual([OPENING]);
		expect(world.recorded).toEqual([]);
		expect(await world.queue.list(ANA)).toMatchObject([
			{ id: OPENING, retries: row.retries, rejections: row.rejections },
			{ id: 'v-early', retries: 0 }
		]);
		expect(world.sync.pending).toBe(1);
	});

	it('discards an opening refused five times with its own words, then lets the sales go', async () => {
		for (let refusals = 1; refusals <= MAX_REJECTIONS; refusals++) {
			world.answers.push(refusal(422));
			await world.sync.run();
		}
		expect(world.notify.error).toHaveBeenCalledWith(DISCARDED_OPENING_TEXT);
		await world.sync.run();
		expect(await world.queue.list(ANA)).toEqual([]);
		expect(world.sent.at(-1)?.offline_id).toBe('v-early');
	});

	it('goes out on following a session online, also when no sale waits', async () => {
		await world.queue.remove('v-early');
		await world.sync.refresh();
		expect(world.sync.pending).toBe(0);
		await world.sync.follow(ANA);
		expect(world.sent.map((s) => s.offline_id)).toEqual([OPENING]);
	});
});

describe('following the session', () => {
	it.each([
		{ what: 'online: its sales are sent', online: true, sent: 1 },
		{ what: 'offline: they are only counted', online: false, sent: 0 }
	])('a session with queued sales, $what', async ({ online, sent }) => {
		const world = setUp();
		await queueSales(world, ['v-1']);
		world.state.online = online;
		await world.sync.follow(ANA);
		expect(world.sent).toHaveLength(sent);
		expect(world.sync.pending).toBe(1 - sent);
	});

	it('the same session again changes nothing; another one gets its own count', async () => {
		const world = setUp();
		world.state.online = false;
		await queueSales(world, ['v-1']);
		await queueSales(world, ['x-1', 'x-2'], ANA_ELSEWHERE);
		await world.sync.follow(ANA);
		const count = vi.spyOn(world.queue, 'count');
		await world.sync.follow({ ...ANA });
		expect(count).not.toHaveBeenCalled();

		world.state.owner = ANA_ELSEWHERE;
		await world.sync.follow(ANA_ELSEWHERE);
		expect(world.sync.pending).toBe(2);
		world.state.owner = null;
		await world.sync.follow(null);
		expect(world.sync.pending).toBe(0);
	});
});

describe('pending text', () => {
	it.each([
		[1, '1 venta pendiente de sincronizar'],
		[2, '2 ventas pendientes de sincronizar'],
		[1200, '1.200 ventas pendientes de sincronizar']
	])('%i → %s', (n, text) => {
		expect(pendingText(n)).toBe(text);
	});
});
