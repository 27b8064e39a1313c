import { describe, expect, it, vi } from 'vitest';
import { OnDemand } from './on-demand.svelte';

describe('a part loaded on demand', () => {
	it('imports once however often it is asked for, and keeps what arrived', async () => {
		const importer = vi.fn(() => Promise.resolve('menú'));
		const part = new OnDemand(importer);
		expect(part.current).toBeNull();

		expect(await Promise.all([part.load(), part.load()])).toEqual(['menú', 'menú']);
		expect(await part.load()).toBe('menú');
		expect(part.current).toBe('menú');
		expect(importer).toHaveBeenCalledTimes(1);
	});

	it('answers null when the file cannot be fetched, and the next request tries again', async () => {
		const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
		const importer = vi
			.fn<() => Promise<string>>()
			.mockRejectedValueOnce(new TypeError('Failed to fetch dynamically imported module'))
			.mockResolvedValueOnce('diálogo');
		const part = new OnDemand(importer);

		expect(await part.load()).toBeNull();
		expect(part.current).toBeNull();
		expect(warn).toHaveBeenCalledTimes(1);
		expect(await part.load()).toBe('diálogo');
		expect(part.current).toBe('diálogo');
		expect(importer).toHaveBeenCalledTimes(2);
		warn.mockRestore();
	});
});
