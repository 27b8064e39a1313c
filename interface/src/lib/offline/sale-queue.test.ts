import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CASH_OPENING, SaleQueue } from './sale-queue';
import { MemoryStore } from './test-support';

const ANA = { org_id: 'org-1', user_id: 'ana' };
const LUIS = { org_id: 'org-1', user_id: 'luis' };
const ANA_ELSEWHERE = { org_id: 'org-2', user_id: 'ana' };

const sale = (offline_id: string) => ({ offline_id, items: [{ producto_id: 'p1', cantidad: 1 }] });
const opening = (offline_id: string, usd: unknown = 20) => ({
	offline_id,
	warehouse_id: 'w1',
	monto_inicial: { usd, bs: 0 },
	fecha_apertura: '2025-06-01T12:00:00.000Z'
});

describe('the offline sale queue', () => {
	let store: MemoryStore;
	let queue: SaleQueue;

	beforeEach(() => {
		store = new MemoryStore();
		queue = new SaleQueue(store);
		vi.useRealTimers();
	});

	it('keeps a sale under its offline id, with its owner, time and no tries yet', async () => {
		vi.useFakeTimers({ now: 1_700_000_000_000 });
		await queue.enqueue(sale('v-1'), ANA);
		expect(await queue.list(ANA)).toEqual([
			{
				id: 'v-1',
				timestamp: 1_700_000_000_000,
				body: sale('v-1'),
				retries: 0,
				rejections: 0,
				...ANA
			}
		]);
	});

	it.each([
		{ what: 'the write vanishes', breakStore: (s: MemoryStore) => (s.dropWrites = true) },
		{
			what: 'the write fails',
			breakStore: (s: MemoryStore) =>
				vi.spyOn(s, 'put').mockRejectedValue(new Error('QuotaExceededError'))
		}
	])('rejects, and tells no one of a change, when $what', async ({ breakStore }) => {
		const changed = vi.fn();
		queue.onChange(changed);
		breakStore(store);
		await expect(queue.enqueue(sale('v-1'), ANA)).rejects.toThrow();
		expect(changed).not.toHaveBeenCalled();
	});

	it.each([
		{ what: 'no offline id', body: { offline_id: '' }, owner: ANA },
		{ what: 'no organization', body: sale('v-1'), owner: { org_id: '', user_id: 'ana' } },
		{ what: 'a body that cannot be stored', body: { ...sale('v-1'), f: () => 1 }, owner: ANA },
		{
			what: 'an opening without amounts',
			body: opening('o-1', '20'),
			owner: ANA,
			kind: CASH_OPENING
		}
	] as const)('refuses a record with $what and stores nothing', async ({ body, owner, kind }) => {
		await expect(queue.enqueue(body, owner, kind)).rejects.toThrow();
		expect(store.records.size).toBe(0);
	});

	it('lists only the owner’s sales, oldest first, skipping unreadable records without deleting them', async () => {
		vi.useFakeTimers({ now: 2000 });
		await queue.enqueue(sale('later'), ANA);
		vi.setSystemTime(1000);
		await queue.enqueue(sale('earlier'), ANA);
		await queue.enqueue(sale('luis'), LUIS);
		await queue.enqueue(sale('other-org'), ANA_ELSEWHERE);
		store.records.set('broken', { id: 'broken', body: 'not an object', ...ANA });
		store.records.set('garbage', 42);

		expect((await queue.list(ANA)).map((s) => s.id)).toEqual(['earlier', 'later']);
		expect(await queue.count(ANA)).toBe(2);
		expect(await queue.count(ANA_ELSEWHERE)).toBe(1);
		expect(store.records.has('broken')).toBe(true);
		expect(store.records.size).toBe(6);
	});

	it('lists cash-session openings before every sale, counts only the sales, and knows what it holds', async () => {
		vi.useFakeTimers({ now: 1000 });
		await queue.enqueue(sale('v-before'), ANA);
		vi.setSystemTime(2000);
		await queue.enqueue(opening('offline_session_2000'), ANA, CASH_OPENING);
		await queue.enqueue(sale('v-after'), ANA);

		expect((await queue.list(ANA)).map((s) => [s.id, s.kind])).toEqual([
			['offline_session_2000', CASH_OPENING],
			['v-before', undefined],
			['v-after', undefined]
		]);
		expect(await queue.count(ANA)).toBe(2);
		expect(await queue.holds('offline_session_2000')).toBe(true);
		await queue.remove('offline_session_2000');
		expect(await queue.holds('offline_session_2000')).toBe(false);
	});

	it('skips a record of a kind it does not know', async () => {
		await queue.enqueue(sale('v-1'), ANA);
		store.records.set('future', { ...store.records.get('v-1')!, id: 'future', kind: 'otro' });
		expect((await queue.list(ANA)).map((s) => s.id)).toEqual(['v-1']);
	});

	it('counts failed sends and refusals apart, and forgets a sale that is gone', async () => {
		await queue.enqueue(sale('v-1'), ANA);
		await queue.countRetry('v-1', { rejected: false });
		const counted = await queue.countRetry('v-1', { rejected: true });
		expect(counted).toMatchObject({ retries: 2, rejections: 1 });
		expect(await queue.list(ANA)).toMatchObject([{ retries: 2, rejections: 1 }]);

		await queue.remove('v-1');
		expect(await queue.countRetry('v-1', { rejected: true })).toBeNull();
		expect(store.records.size).toBe(0);
	});

	it('tells the other tabs of a change', async () => {
		const here = new BroadcastChannel('test-queue');
		const there = new BroadcastChannel('test-queue');
		const elsewhere = new SaleQueue(store, there);
		const heard = new Promise<void>((done) => elsewhere.onChange(done));
		await new SaleQueue(store, here).enqueue(sale('v-1'), ANA);
		await heard;
		expect(await elsewhere.count(ANA)).toBe(1);
		here.close();
		there.close();
	});
});
