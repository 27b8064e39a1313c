import { readItem, STORAGE_KEYS, writeItem } from '../storage';

/** Light or dark; anything stored other than "light" means dark. */
export class ThemeState {
	dark = $state(readItem(STORAGE_KEYS.theme) !== 'light');

	constructor() {
		this.#apply();
	}

	set(dark: boolean): void {
		this.dark = dark;
		this.#apply();
		writeItem(STORAGE_KEYS.theme, dark ? 'dark' : 'light');
	}

	toggle(): void {
		this.set(!this.dark);
	}

	#apply(): void {
		if (typeof document !== 'undefined')
			document.documentElement.classList.toggle('dark', this.dark);
	}
}

export const theme = new ThemeState();
