import { describe, expect, it } from 'vitest';
import { LABEL_WIDTH, labelPages, ROWS_PER_PAGE } from './label-layout';

const numbers = (count: number) => Array.from({ length: count }, (_, n) => n);

describe('labelPages', () => {
	it('fits six rows of two labels on a Letter page', () => {
		expect(LABEL_WIDTH).toBeCloseTo(95.95, 6);
		expect(ROWS_PER_PAGE).toBe(6);
	});

	it.each([
		[0, []],
		[1, [1]],
		[7, [7]],
		[12, [12]],
		[13, [12, 1]],
		[25, [12, 12, 1]]
	])('%i labels take pages of %j', (count, perPage) => {
		expect(labelPages(numbers(count)).map((page) => page.length)).toEqual(perPage);
	});

	it('fills row by row from the top-left margin, then starts over on the next page', () => {
		const placed = labelPages(numbers(13)).flatMap((page, index) =>
			page.map(({ item, box }) => ({ item, page: index, box }))
		);
		const at = (item: number) => {
			const { page, box } = placed[item] ?? { page: -1, box: { x: 0, y: 0 } };
			return [page, +box.x.toFixed(2), +box.y.toFixed(2)];
		};
		expect([0, 1, 2, 11, 12].map(at)).toEqual([
			[0, 10, 10],
			[0, 109.95, 10],
			[0, 10, 48],
			[0, 109.95, 200],
			[1, 10, 10]
		]);
		expect(placed.map(({ item }) => item)).toEqual(numbers(13));
		expect(placed.every(({ box }) => box.width === LABEL_WIDTH && box.height === 34)).toBe(true);
	});

	it('keeps every label inside the page margins', () => {
		for (const { box } of labelPages(numbers(12)).flat()) {
			expect(box.x + box.width).toBeLessThanOrEqual(215.9 - 10 + 1e-9);
			expect(box.y + box.height).toBeLessThanOrEqual(279.4 - 10);
		}
	});
});
