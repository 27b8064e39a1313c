// The published rate record against a stand-in of the public rate service: the daily fetch,
// the once-a-day manual refresh, a failing upstream, and the record in force on a date.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { api, setApiBase, tasaApi, type FetchFn } from '$lib/core/api';
import { signedUpOwner, statusOf } from './auth-support';
import {
	databaseKinds,
	startFakeRates,
	startService,
	type FakeRates,
	type RunningService
} from './harness';

interface Rate {
	promedio: number;
	fecha: string;
}
type TasaRecord = Record<'oficial' | 'paralelo' | 'euro', Rate | undefined>;

const record = async (browser: FetchFn) => (await tasaApi.get(browser)).data as TasaRecord;
const refresh = (browser: FetchFn) => api.get<TasaRecord>('/tasa/?refresh=true', browser);
/** The weekday `back` weekdays before today in Caracas (UTC−4), as the stand-in dates its series. */
function weekdayBefore(back: number): string {
	let d = new Date(Date.now() - 4 * 3_600_000);
	for (let seen = -1; ; d = new Date(d.getTime() - 86_400_000)) {
		if (d.getUTCDay() !== 0 && d.getUTCDay() !== 6 && ++seen === back) break;
	}
	return d.toISOString().slice(0, 10);
}

describe.each(databaseKinds())('exchange rates on %s', (database) => {
	let rates: FakeRates;
	let service: RunningService;
	let owner: FetchFn;

	beforeAll(async () => {
		rates = await startFakeRates('36.5');
		service = await startService({ database, ratesUrl: rates.url });
		setApiBase(service.url);
		owner = await signedUpOwner(service, `duena.tasas.${database}@example.com`);
	});
	afterAll(async () => {
		await service?.stop();
		rates?.stop();
	});

	it("fetches the day's rates at start and publishes them with their dates", async () => {
		// The service fetches the day's rates on its own once it starts.
		await expect
			.poll(async () => (await record(owner)).oficial?.promedio, { timeout: 15_000 })
			.toBe(36.5);
		const now = await record(owner);
		expect(now.paralelo?.promedio).toBe(40);
		expect(now.euro?.promedio).toBe(39.8);
		for (const rate of [now.oficial, now.paralelo, now.euro])
			expect(rate?.fecha).toMatch(/^\d{4}-\d{2}-\d{2}/);
	});

	it('answers the record in force on a past date from the stored history', async () => {
		const yesterday = (await tasaApi.historica(weekdayBefore(1), owner)).data as TasaRecord;
		expect(yesterday.oficial?.promedio).toBe(36.45);
		expect(await statusOf(tasaApi.historica('1999-01-04', owner))).toBe(404);
		expect(await statusOf(tasaApi.historica('ayer', owner))).toBeGreaterThanOrEqual(400);
	});

	it('refreshes once a day per business, and a failing upstream keeps the last record', async () => {
		expect((await refresh(owner)).data?.oficial?.promedio).toBe(36.5);
		expect(await statusOf(refresh(owner))).toBe(429);

		rates.stop();
		const other = await signedUpOwner(service, `otra.tasas.${database}@example.com`);
		const failed = refresh(other);
		await expect(failed).rejects.toThrow('se mantiene la última tasa registrada');
		expect(await statusOf(failed)).toBe(503);
		expect((await record(other)).oficial?.promedio).toBe(36.5);
	});
});
