/**
 * Something kept out of the first load (a menu, a dialog, a panel): the first `load()` imports
 * it and later ones share that import, so the press that asked for it can also show it.
 */
export class OnDemand<T> {
	/** What the import gave, once it arrived. */
	current = $state.raw<T | null>(null);
	readonly #importer: () => Promise<T>;
	#loading: Promise<T | null> | null = null;

	constructor(importer: () => Promise<T>) {
		this.#importer = importer;
	}

	/** What was imported, or null when its file could not be fetched; a later call tries again. */
	load(): Promise<T | null> {
		this.#loading ??= this.#importer().then(
			(value) => (this.current = value),
			(error: unknown) => {
				this.#loading = null;
				console.warn('[OnDemand] No se pudo cargar una parte de la aplicación:', error);
				return null;
			}
		);
		return this.#loading;
	}
}
