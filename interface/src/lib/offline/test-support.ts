import type { IdbStore } from '$lib/core/storage';

/** An IndexedDB store kept in memory (the unit tests run where IndexedDB does not exist). */
export class MemoryStore implements IdbStore {
	records = new Map<string, unknown>();
	/** Set to make every write vanish without an error, as a broken storage might. */
	dropWrites = false;

	get(key: string): Promise<unknown> {
		return Promise.resolve(structuredClone(this.records.get(key)));
	}

	put(value: object): Promise<void> {
		const copy = structuredClone(value) as { id: string };
		if (!this.dropWrites) this.records.set(copy.id, copy);
		return Promise.resolve();
	}

	delete(key: string): Promise<void> {
		this.records.delete(key);
		return Promise.resolve();
	}

	list(): Promise<unknown[]> {
		return Promise.resolve([...this.records.values()].map((v) => structuredClone(v)));
	}
}
