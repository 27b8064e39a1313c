// The product editor's screen: its lists, the form, saving, deleting and the new product's draft.
import { goto } from '$app/navigation';
import { resolve } from '$app/paths';
import { navigate } from '$lib/accounts';
import {
	almacenesApi,
	ApiError,
	categoriasApi,
	errorMessage,
	estacionesApi,
	productosApi,
	tasaApi,
	ventasApi,
	type Almacen,
	type CustomColumn,
	type Payload,
	type Producto
} from '$lib/core/api';
import type { RateKey, TasaRecord } from '$lib/core/money';
import { isRestaurant, session } from '$lib/core/session';
import { readItem, removeItem, STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import { columnConfigOf } from '../../columns';
import { productId } from '../../product-record';
import { warehousesOf } from '../../warehouses/wire-data';
import {
	amountText,
	buildProductBody,
	CUSTOM_FIELDS_INVALID,
	customFieldErrors,
	defaultIva,
	draftHasData,
	draftText,
	formFromProduct,
	formRate,
	INVENTORY_PATH,
	newProductForm,
	pairedBs,
	picturesMembers,
	priceForMargin,
	quantityText,
	rateChoices,
	readAmount,
	restoreDraft,
	returnPath,
	SAVE_TEXTS,
	slotsOf,
	startingRateKey,
	uploadPictures,
	type EditorSettings,
	type PictureSlot,
	type ProductForm,
	type RateChoice,
	type VariantRow
} from '..';

export type EditorMode = 'new' | 'edit';

export interface CategoriaOption {
	nombre: string;
	subcategorias: { id: string; nombre: string }[];
	estacion_id?: string | null;
}

export interface StationOption {
	id: string;
	nombre: string;
}

/** What the form offers besides the product itself; each list is empty when its call failed. */
export interface EditorLists {
	warehouses: Almacen[];
	categorias: CategoriaOption[];
	rates: TasaRecord | null;
	settings: EditorSettings | null;
	customColumns: CustomColumn[];
	/** "Producto asociado" of modifier options (restaurants). */
	products: { _id: string; nombre: string }[];
	stations: StationOption[];
	severalStations: boolean;
}

const NO_STATIONS = { stations: [], severalStations: false };

const NO_LISTS: EditorLists = {
	warehouses: [],
	categorias: [],
	rates: null,
	settings: null,
	customColumns: [],
	products: [],
	...NO_STATIONS
};

const LOAD_FAILED = { new: 'Error al cargar datos', edit: 'Error al cargar producto' } as const;
const DELETE_FAILED = 'Error al eliminar el producto';
const DRAFT_KEY = STORAGE_KEYS.productoBorrador;

const membersOf = (data: unknown): Record<string, unknown> =>
	data && typeof data === 'object' && !Array.isArray(data) ? (data as Record<string, unknown>) : {};
const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function categoriasOf(data: unknown): CategoriaOption[] {
	return listOf<Record<string, unknown>>(membersOf(data).categorias)
		.filter((c) => text(c.nombre))
		.map((c) => ({
			nombre: text(c.nombre),
			estacion_id: text(c.estacion_id) || null,
			subcategorias: listOf<Record<string, unknown>>(c.subcategorias)
				.map((s) => ({ id: text(s.id), nombre: text(s.nombre) }))
				.filter((s) => s.nombre)
		}));
}

function stationsOf(data: unknown): { stations: StationOption[]; severalStations: boolean } {
	const members = membersOf(data);
	const stations = listOf<Record<string, unknown>>(members.estaciones)
		.map((s) => ({ id: text(s._id) || text(s.id), nombre: text(s.nombre) }))
		.filter((s) => s.id);
	return { stations, severalStations: members.has_multiple_stations === true };
}

/** The `data` of a secondary list's call read by `read`, or `fallback` when the call failed. */
async function listOrEmpty<T>(
	call: () => Promise<{ data?: unknown }>,
	read: (data: unknown) => T,
	fallback: T
): Promise<T> {
	try {
		return read((await call()).data);
	} catch {
		// Loading failures of secondary lists leave them empty; the form still opens.
		return fallback;
	}
}

/** A call's outcome without throwing, so one failure does not hide the others' answers. */
const settled = <T>(promise: Promise<T>) =>
	promise.then(
		(value) => ({ ok: true as const, value }),
		(error: unknown) => ({ ok: false as const, error })
	);

const signedOut = (error: unknown) => error instanceof ApiError && error.status === 401;

export class ProductEditorState {
	readonly mode: EditorMode;
	readonly productId: string;
	/** Where the edit route returns after saving or deleting; always a safe inventory path. */
	readonly backTo: string;

	phase = $state<'loading' | 'ready' | 'failed'>('loading');
	loadError = $state('');
	lists = $state.raw<EditorLists>(NO_LISTS);
	form = $state<ProductForm>(newProductForm());
	pictures = $state<PictureSlot[]>([]);
	/** The edit route's product as loaded: the counts an update compares against. */
	loaded = $state.raw<Producto | null>(null);
	customErrors = $state<Record<string, string>>({});
	saving = $state(false);
	deleting = $state(false);
	/** The stored draft the banner offers (new route), held as read when the screen opened. */
	offeredDraft = $state<string | null>(null);
	/** Bumped whenever the form starts afresh, so the variant editor is rebuilt. */
	restarts = $state(0);
	/** What the variant editor starts from after each restart. */
	variantStart = $state.raw<{ variantes: VariantRow[]; dimensiones: string[] }>({
		variantes: [],
		dimensiones: []
	});

	// Set once the product is saved or deleted: the draft must not be written again on the way out.
	#done = false;

	constructor(mode: EditorMode, options: { productId?: string; from?: string | null } = {}) {
		this.mode = mode;
		this.productId = options.productId ?? '';
		this.backTo = mode === 'edit' ? returnPath(options.from) : INVENTORY_PATH;
	}

	get restaurant(): boolean {
		return isRestaurant(session);
	}

	get choices(): RateChoice[] {
		return rateChoices(this.lists.rates, this.lists.settings?.tasa_personalizada);
	}

	get priceRate(): number {
		return this.#rate(this.form.tasaTipo);
	}

	get costRate(): number {
		return this.#rate(this.form.costoTasaTipo);
	}

	get ivaDefault(): number {
		return defaultIva(this.lists.settings);
	}

	/** Restaurant chains and restaurants with several preparation stations pick a station. */
	get stationsShown(): boolean {
		if (!this.restaurant) return false;
		const chain = session.plan === 'food_chain' || session.modules.includes('food_chain');
		return chain || this.lists.severalStations;
	}

	#rate(key: RateKey): number {
		return formRate(this.lists.rates, key, this.lists.settings?.tasa_personalizada);
	}

	/**
	 * Loads everything at once. Only the warehouses (new) or the product (edit) can stop the
	 * form: a lost session goes to sign-in, any other failure shows instead of the form.
	 */
	async open(warehouseId: string | null = null): Promise<void> {
		this.phase = 'loading';
		const [warehouses, product, lists] = await Promise.all([
			settled(almacenesApi.list().then((answer) => warehousesOf(answer.data))),
			this.mode === 'edit'
				? settled(productosApi.get(this.productId).then((answer) => answer.data as Producto))
				: null,
			this.#secondaryLists(this.restaurant)
		]);
		const essential = product ?? warehouses;
		if (!essential.ok) {
			if (signedOut(essential.error)) {
				void goto(resolve('/auth/login'));
				return;
			}
			this.loadError = errorMessage(essential.error, LOAD_FAILED[this.mode]);
			this.phase = 'failed';
			return;
		}
		this.lists = { ...lists, warehouses: warehouses.ok ? warehouses.value : [] };
		const rateKey = startingRateKey(this.choices, this.lists.settings?.tasa_preferida);
		if (product?.ok) this.#startEdit(product.value, rateKey);
		else this.#startNew(warehouseId, rateKey);
		this.phase = 'ready';
	}

	/** Everything but the warehouses and the product; each list is empty when its call fails. */
	async #secondaryLists(restaurant: boolean): Promise<Omit<EditorLists, 'warehouses'>> {
		const [categorias, rates, settings, customColumns, products, stations] = await Promise.all([
			listOrEmpty(() => categoriasApi.list(), categoriasOf, []),
			listOrEmpty(
				() => tasaApi.get(),
				(d) => d as TasaRecord,
				null
			),
			listOrEmpty(
				() => ventasApi.getConfig(),
				(d) => d as EditorSettings,
				null
			),
			listOrEmpty(
				() => productosApi.getColumnConfig(),
				(d) => columnConfigOf(membersOf(d)).custom_columns,
				[]
			),
			restaurant
				? listOrEmpty(
						() => productosApi.list({ per_page: 500, warehouse_id: 'all' }),
						(d) =>
							listOf<Producto>(membersOf(d).products).map((p) => ({
								_id: productId(p),
								nombre: p.nombre
							})),
						[]
					)
				: [],
			restaurant ? listOrEmpty(() => estacionesApi.list(), stationsOf, NO_STATIONS) : NO_STATIONS
		]);
		return { categorias, rates, settings, customColumns, products, ...stations };
	}

	#startNew(warehouseId: string | null, rateKey: RateKey): void {
		const form = newProductForm();
		const warehouses = this.lists.warehouses;
		form.almacenId = warehouses.some((w) => w._id === warehouseId)
			? (warehouseId ?? '')
			: (warehouses[0]?._id ?? '');
		form.tasaTipo = rateKey;
		form.costoTasaTipo = rateKey;
		this.#begin(form, []);
		this.offeredDraft = readItem(DRAFT_KEY) || null;
	}

	#startEdit(product: Producto, rateKey: RateKey): void {
		const { form, pictures } = formFromProduct(product, {
			customColumns: this.lists.customColumns,
			rateKey
		});
		this.loaded = product;
		this.#begin(form, slotsOf(pictures));
	}

	#begin(form: ProductForm, pictures: PictureSlot[]): void {
		this.form = form;
		this.pictures = pictures;
		this.customErrors = {};
		this.variantStart = { variantes: form.vmVariantesDraft, dimensiones: form.vmDimensiones };
		this.restarts += 1;
	}

	// ── amounts ──

	/** The dollar price set; the bolívar price follows at the price rate (not without one). */
	#setPriceUsd(usd: string): void {
		this.form.precioUSD = usd;
		const bs = pairedBs(usd, this.priceRate);
		if (bs !== null) this.form.precioBs = bs;
	}

	/** The dollar price the target margin gives, while it holds a positive number. */
	#applyMargin(): void {
		const price = priceForMargin(readAmount(this.form.costoUSD), this.form.margenObjetivo);
		if (price !== null) this.#setPriceUsd(amountText(price));
	}

	/** The dollar cost as the pair left it; the price follows a target margin. */
	costUsdChanged(typed: string): void {
		this.form.costoUSD = typed;
		this.#applyMargin();
	}

	marginChanged(typed: string): void {
		this.form.margenObjetivo = typed;
		this.#applyMargin();
	}

	/** Another price rate: the bolívar price follows, and the choice becomes the preferred rate. */
	choosePriceRate(key: RateKey): void {
		this.form.tasaTipo = key;
		this.#setPriceUsd(this.form.precioUSD);
		if (session.hasPermission('sales.update')) void this.#rememberPreferredRate(key);
	}

	/** Another cost rate: the bolívar cost follows; nothing is stored. */
	chooseCostRate(key: RateKey): void {
		this.form.costoTasaTipo = key;
		const bs = pairedBs(this.form.costoUSD, this.costRate);
		if (bs !== null) this.form.costoBs = bs;
	}

	async #rememberPreferredRate(key: RateKey): Promise<void> {
		try {
			await ventasApi.updateConfig({ tasa_preferida: key });
		} catch {
			// The preferred rate is a convenience; the form already uses the choice.
		}
	}

	// ── saving and deleting ──

	get saveTexts() {
		return this.mode === 'edit' ? SAVE_TEXTS.update : SAVE_TEXTS.create;
	}

	/**
	 * Checks the form, uploads the new pictures in slot order, then creates or updates. Any
	 * refusal keeps the form as it is; a save already running makes this do nothing.
	 */
	async save(): Promise<void> {
		if (this.saving || this.phase !== 'ready') return;
		const { customColumns } = this.lists;
		this.customErrors = customFieldErrors(customColumns, this.form.customValues);
		const body = buildProductBody($state.snapshot(this.form), {
			restaurant: this.restaurant,
			ivaDefault: this.ivaDefault,
			customColumns,
			loaded: this.loaded
		});
		if (!body.ok) {
			if (body.error === CUSTOM_FIELDS_INVALID) this.form.sections.secCustom = true;
			toast.error(body.error, { reportable: false });
			return;
		}
		this.saving = true;
		const urls = await uploadPictures(this.pictures, (file) => productosApi.uploadImage(file));
		if (!urls.ok) {
			toast.error(urls.error);
			this.saving = false;
			return;
		}
		if (!(await this.#send({ ...body.value, ...picturesMembers(urls.value) }))) {
			this.saving = false;
			return;
		}
		this.#done = true;
		if (this.mode === 'new') removeItem(DRAFT_KEY);
		toast.success(this.saveTexts.success);
		await navigate(this.backTo);
	}

	async #send(body: Payload): Promise<boolean> {
		try {
			if (this.mode === 'edit') await productosApi.update(this.productId, body);
			else await productosApi.create(body);
			return true;
		} catch (error) {
			if (signedOut(error)) {
				void goto(resolve('/auth/login'));
				return false;
			}
			// A count moved meanwhile (409): the service's words tell to reload; nothing is lost.
			const conflict = error instanceof ApiError && error.status === 409;
			toast.error(
				errorMessage(error, this.saveTexts.failure),
				conflict ? { reportable: false } : undefined
			);
			return false;
		}
	}

	/** "Eliminar Producto", once confirmed: back to where the editor was opened from. */
	async remove(): Promise<void> {
		if (this.deleting || !this.loaded) return;
		this.deleting = true;
		try {
			await productosApi.remove(this.productId);
		} catch (error) {
			this.deleting = false;
			toast.error(errorMessage(error, DELETE_FAILED));
			return;
		}
		this.#done = true;
		toast.success(`"${this.loaded.nombre}" eliminado`);
		await navigate(this.backTo);
	}

	/**
	 * After a cost entry was deleted the service reverted its stock: a count the person did
	 * not touch follows the service's, so saving keeps it.
	 */
	async refreshStock(): Promise<void> {
		const before = this.loaded;
		if (!before) return;
		try {
			const fresh = (await productosApi.get(this.productId)).data as Producto;
			const untouched = this.form.stock === quantityText(before.stock);
			this.loaded = { ...before, stock: fresh.stock };
			if (untouched) this.form.stock = quantityText(fresh.stock);
		} catch {
			// The form keeps the count it had; saving it unchanged leaves the service's alone.
		}
	}

	// ── the new product's draft ──

	/** Autosave: the form while it holds any data. Reads the whole form, writes only storage. */
	keepDraft(): void {
		if (this.mode !== 'new' || this.phase !== 'ready' || this.#done) return;
		if (draftHasData(this.form)) writeItem(DRAFT_KEY, draftText(this.form));
	}

	/** "Guardar Borrador". */
	saveDraftNow(): void {
		if (!draftHasData(this.form)) {
			toast.warning('No hay datos en el formulario para guardar');
			return;
		}
		writeItem(DRAFT_KEY, draftText(this.form));
		toast.success('Borrador de producto guardado localmente');
	}

	/** "Cargar Borrador": the offered draft replaces the form; pictures chosen stay. */
	loadOfferedDraft(): void {
		const restored = restoreDraft(this.offeredDraft);
		this.offeredDraft = null;
		if (!restored.ok) {
			toast.error(restored.error, { reportable: false });
			return;
		}
		const form = restored.value;
		const offered = (key: RateKey) => this.choices.some((choice) => choice.key === key);
		if (!offered(form.tasaTipo)) form.tasaTipo = this.form.tasaTipo;
		if (!offered(form.costoTasaTipo)) form.costoTasaTipo = this.form.costoTasaTipo;
		if (!this.lists.warehouses.some((w) => w._id === form.almacenId)) {
			form.almacenId = this.form.almacenId;
		}
		this.#begin(form, this.pictures);
	}

	/** "Descartar", once confirmed. */
	discardDraft(): void {
		removeItem(DRAFT_KEY);
		this.offeredDraft = null;
		toast.success('Borrador descartado');
	}
}
