// The name field's suggestions: a search shortly after typing stops, shown under the field.
import type { FoundCustomer } from './found-customer';

const SEARCH_DELAY_MS = 300;
const CLOSE_DELAY_MS = 200;
const MIN_LENGTH = 2;

export class NameSearch {
	suggestions = $state.raw<FoundCustomer[]>([]);
	open = $state(false);
	searching = $state(false);
	readonly #find: (term: string) => Promise<FoundCustomer[]>;
	#last = '';
	#focused = false;
	#searchTimer: ReturnType<typeof setTimeout> | undefined;
	#closeTimer: ReturnType<typeof setTimeout> | undefined;

	constructor(find: (term: string) => Promise<FoundCustomer[]>) {
		this.#find = find;
	}

	/** The name as typed; a different text of 2 characters or more is searched for. */
	typed(name: string): void {
		clearTimeout(this.#searchTimer);
		const term = name.trim();
		if (term.length < MIN_LENGTH) {
			this.clear();
			return;
		}
		if (term === this.#last) return;
		this.#searchTimer = setTimeout(() => void this.#search(term), SEARCH_DELAY_MS);
	}

	async #search(term: string): Promise<void> {
		this.#last = term;
		this.searching = true;
		// An answer that comes after the person moved on must not cover the next field.
		this.open = this.#focused;
		const found = await this.#find(term);
		// A later search owns the list.
		if (term !== this.#last) return;
		this.suggestions = found;
		this.searching = false;
	}

	focus(): void {
		this.#focused = true;
		clearTimeout(this.#closeTimer);
		if (this.suggestions.length) this.open = true;
	}

	/** Closes a little after the field is left, so a press on a suggestion still lands. */
	leave(): void {
		this.#focused = false;
		clearTimeout(this.#closeTimer);
		this.#closeTimer = setTimeout(() => this.close(), CLOSE_DELAY_MS);
	}

	close(): void {
		this.open = false;
	}

	/** A customer was chosen: their name is not searched for again. */
	settled(name: string): void {
		clearTimeout(this.#searchTimer);
		this.#last = name.trim();
		this.close();
	}

	clear(): void {
		clearTimeout(this.#searchTimer);
		this.#last = '';
		this.suggestions = [];
		this.searching = false;
		this.open = false;
	}

	stop(): void {
		clearTimeout(this.#searchTimer);
		clearTimeout(this.#closeTimer);
	}
}
