import { describe, expect, it } from 'vitest';
import { safestPace, writeDocument, writePace, type WritePace } from './gatt-writer';
import { DEFAULT_PRINTER_CONFIG } from './printer-config';
import { countingBytes, fakePrinter, VirtualClock } from './test-support';

const pace = (over: Partial<WritePace> = {}): WritePace => ({
	chunkSize: 20,
	delayMs: 35,
	forceWithResponse: false,
	...over
});

function setup(properties = { write: true, writeWithoutResponse: true }) {
	const clock = new VirtualClock();
	const { characteristic } = fakePrinter(clock, { properties });
	return { clock, characteristic };
}

const sizes = (attempts: { bytes: number[] }[]) => attempts.map((a) => a.bytes.length);

describe('the writing pace from the configuration', () => {
	it.each([
		[30, 20, 35, 20, 35],
		[30, 64, 35, 20, 35],
		[32, 5, 35, 10, 35],
		[48, 128, 100, 64, 100],
		[48, 40, 10, 40, 20],
		[48, 5, 35, 10, 35],
		[33, 64, 0, 64, 20]
	])('width %i, chunk %i, pause %i → %i bytes every %i ms', (ancho, chunk, delay, size, ms) => {
		const config = {
			...DEFAULT_PRINTER_CONFIG,
			ancho_caracteres: ancho,
			chunk_size: chunk,
			chunk_delay_ms: delay
		};
		expect(writePace(config)).toMatchObject({ chunkSize: size, delayMs: ms });
	});

	it('the retry pace is 20 bytes and at least 40 ms', () => {
		expect(safestPace(pace({ chunkSize: 64, delayMs: 35 }))).toMatchObject({
			chunkSize: 20,
			delayMs: 40
		});
		expect(safestPace(pace({ chunkSize: 64, delayMs: 100 }))).toMatchObject({ delayMs: 100 });
	});
});

describe('writing a document', () => {
	it('sends every byte once in packets of the chosen size, pausing between them', async () => {
		const { clock, characteristic } = setup();
		await writeDocument(characteristic, countingBytes(50), pace({ delayMs: 35 }), clock.sleep);

		expect(sizes(characteristic.attempts)).toEqual([20, 20, 10]);
		expect(characteristic.attempts.map((a) => a.at)).toEqual([0, 35, 70]);
		expect(characteristic.received()).toEqual([...countingBytes(50)]);
		expect(clock.pauses).toEqual([35, 35]);
	});

	it.each([
		[
			'without response when allowed',
			{ write: true, writeWithoutResponse: true },
			false,
			'without'
		],
		['with response when forced', { write: true, writeWithoutResponse: true }, true, 'with'],
		[
			'with response when the printer only allows it',
			{ write: true, writeWithoutResponse: false },
			false,
			'with'
		]
	])('writes %s', async (_, properties, forceWithResponse, kind) => {
		const { clock, characteristic } = setup(properties);
		await writeDocument(
			characteristic,
			countingBytes(30),
			pace({ forceWithResponse }),
			clock.sleep
		);
		expect(characteristic.attempts.map((a) => a.kind)).toEqual([kind, kind]);
	});

	it('a refused packet without response goes again with response', async () => {
		const { clock, characteristic } = setup();
		characteristic.failWrite(2);
		await writeDocument(characteristic, countingBytes(60), pace(), clock.sleep);

		expect(characteristic.attempts.map((a) => [a.kind, a.ok])).toEqual([
			['without', true],
			['without', false],
			['with', true],
			['without', true]
		]);
		expect(characteristic.received()).toEqual([...countingBytes(60)]);
	});

	it('a refused 64-byte packet goes again as 20-byte packets, and so does the rest', async () => {
		const { clock, characteristic } = setup({ write: false, writeWithoutResponse: true });
		characteristic.failWrite(2);
		await writeDocument(
			characteristic,
			countingBytes(200),
			pace({ chunkSize: 64, delayMs: 25 }),
			clock.sleep
		);

		expect(sizes(characteristic.attempts)).toEqual([64, 64, 20, 20, 20, 20, 20, 20, 16]);
		expect(characteristic.attempts[2]?.bytes[0]).toBe(64);
		expect(characteristic.received()).toEqual([...countingBytes(200)]);
		expect(clock.pauses).toEqual([25, 35, 35, 35, 35, 35, 35, 35]);
	});

	it.each([
		['a 20-byte packet', 20, 20],
		['a last packet of 8 bytes', 64, 8]
	])(
		'a refused packet of at most 20 bytes ends the write (%s)',
		async (_, chunkSize, failedSize) => {
			const { clock, characteristic } = setup({ write: false, writeWithoutResponse: true });
			const total = chunkSize + failedSize;
			characteristic.failWrite(2, 'GATT Server is disconnected.');
			const writing = writeDocument(
				characteristic,
				countingBytes(total),
				pace({ chunkSize }),
				clock.sleep
			);

			await expect(writing).rejects.toThrow('GATT Server is disconnected.');
			expect(sizes(characteristic.attempts)).toEqual([chunkSize, failedSize]);
		}
	);

	it('an empty document writes nothing', async () => {
		const { clock, characteristic } = setup();
		await writeDocument(characteristic, new Uint8Array(), pace(), clock.sleep);
		expect(characteristic.attempts).toEqual([]);
	});
});
