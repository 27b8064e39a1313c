import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FoundCustomer } from './found-customer';
import { NameSearch } from './name-search.svelte';

describe('name suggestions', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	const searchOf = () => {
		const find = vi.fn((term: string) =>
			Promise.resolve([{ nombre: term } as unknown as FoundCustomer])
		);
		return { names: new NameSearch(find), find };
	};

	it('searches once typing stops and shows the answer under the focused field', async () => {
		const { names, find } = searchOf();
		names.focus();
		names.typed('Ma');
		names.typed('Mar');
		await vi.advanceTimersByTimeAsync(300);
		expect(find).toHaveBeenCalledExactlyOnceWith('Mar');
		expect(names.open).toBe(true);
		expect(names.suggestions).toHaveLength(1);
	});

	it('keeps the list closed when the field was left before the search ran', async () => {
		const { names } = searchOf();
		names.focus();
		names.typed('Carmen');
		names.leave();
		await vi.advanceTimersByTimeAsync(500);
		expect(names.open).toBe(false);
		names.focus();
		expect(names.open).toBe(true);
	});
});
