// The point of sale's state: what it loaded, the cart and its choices, the sale kept on this
// device and the sales on hold. Pricing lives in ../pricing; this class only holds and keeps.
import { navigate } from '$lib/accounts/navigate';
import type { Almacen, CustomColumn, Producto } from '$lib/core/api';
import { rateValue, type RateKey, type TasaRecord } from '$lib/core/money';
import { isRestaurant, roleKey, session, type RootData } from '$lib/core/session';
import { readItem, STORAGE_KEYS } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import { saleOwner, type SaleOwner } from '$lib/offline';
import { CashSessionState } from '../cash';
import { CheckoutState } from '../checkout';
import { keepSalesConfig, normalizeSalesConfig, readKeptSalesConfig } from '../config';
import type { VentasConfig } from '$lib/core/api';
import { enabledPaymentMethods } from '../payment-methods';
import {
	availableProducts,
	cartLines,
	cartTotals,
	checkBsAdjustment,
	chooseDimension,
	lineKey,
	setQuantity,
	stepQuantity,
	type CartChoices,
	type CartLine,
	type PricingConfig
} from '../pricing';
import { lookupCode, ReaderModeState, type CodeMatch, type ScanFormats } from '../scanning';
import { takeCorrection, type Correction } from './correction';
import { ProductSearch } from './product-search';
import {
	hasLines,
	keepCurrentSale,
	keepParkedSales,
	parked,
	readCurrentSale,
	readParkedSales,
	type ParkedSale,
	type SaleSnapshot
} from './sale-draft';
import {
	emptyCatalogue,
	loadRemainingProducts,
	loadSaleStartup,
	mergeProducts,
	rememberCatalogue,
	searchCatalogue,
	type LoadedCatalogue
} from './sale-catalogue';

const emptyChoices = (): CartChoices => ({
	quantities: {},
	presentations: {},
	variants: {},
	dimensions: {},
	tiers: {},
	bsAdjustments: {}
});

/** The two quantity maps hold the same lines and amounts. */
function sameQuantities(a: Record<string, number>, b: Record<string, number>): boolean {
	const keys = Object.keys(a);
	return keys.length === Object.keys(b).length && keys.every((key) => a[key] === b[key]);
}

const without = <T>(map: Record<string, T>, key: string): Record<string, T> => {
	const copy = { ...map };
	delete copy[key];
	return copy;
};

/** How long typing waits before the service is asked for products not loaded. */
const REMOTE_SEARCH_DELAY_MS = 300;

export class NewSaleState {
	/** Who the root loader found signed in: the session store catches up only after mounting. */
	readonly #root: RootData;

	constructor(root: RootData) {
		this.#root = root;
	}

	phase = $state<'loading' | 'ready' | 'leaving'>('loading');

	catalogue = $state.raw<LoadedCatalogue>(emptyCatalogue());
	productsTotal = $state(0);
	/** Every product of the organization is loaded (else searches also ask the service). */
	catalogueComplete = $state(true);
	loadingMore = $state(false);
	customColumns = $state.raw<CustomColumn[]>([]);
	warehouses = $state.raw<Almacen[]>([]);
	rates = $state.raw<TasaRecord | null>(null);
	config = $state.raw<VentasConfig>(normalizeSalesConfig(null));
	rateKey = $state<RateKey>('oficial');
	customRate = $state(0);
	chosenWarehouse = $state<string | null>(null);

	choices = $state.raw<CartChoices>(emptyChoices());
	/** The customer, the payment and the registration of this sale. */
	readonly checkout: CheckoutState = new CheckoutState(this);
	/** The cash shift the sales go into, when the settings ask for one. */
	readonly cash = new CashSessionState(() => this.owner);

	parkedSales = $state.raw<ParkedSale[]>([]);
	search = $state('');
	searchingService = $state(false);
	photosShown = $state(false);
	/** The photo viewer of the product table is open. */
	photoViewerOpen = $state(false);
	/** Which camera code reader is open, if any. */
	scanner = $state<ScanFormats | null>(null);
	/** A handheld reader typing codes; on from the start when the settings say so. */
	readonly reader = new ReaderModeState({
		onCode: (code) => this.scan(code),
		dialogOpen: () => this.scanner !== null || this.checkout.dialogOpen || this.photoViewerOpen
	});

	#stopped = false;
	#remoteTimer: ReturnType<typeof setTimeout> | undefined;
	#lastRemoteTerm = '';

	readonly products = $derived(this.catalogue.byId);
	readonly productList = $derived(this.catalogue.list);
	get employee(): boolean {
		return roleKey(session.role ?? this.#root.role) === 'employee';
	}
	/** An employee always sells from the warehouse of his session. */
	get warehouseId(): string | null {
		return this.employee ? (session.warehouse_id ?? this.#root.warehouse_id) : this.chosenWarehouse;
	}
	/** The shift the screen holds; every sale carries it. */
	get cajaSessionId(): string | null {
		return this.cash.session?._id ?? null;
	}
	get owner(): SaleOwner | null {
		return saleOwner({
			user: session.user ?? this.#root.user,
			organization: session.organization ?? this.#root.organization
		});
	}
	readonly warehouse = $derived(this.warehouses.find((w) => w._id === this.warehouseId) ?? null);
	/** Warehouse names by id: without a sale warehouse, each row says where its product is. */
	readonly warehouseNames = $derived(
		Object.fromEntries(this.warehouses.map((w) => [w._id, w.nombre]))
	);
	readonly noInventory = $derived(this.config.business_mode === 'no_inventory');
	readonly pricing = $derived<PricingConfig>({
		noInventory: this.noInventory,
		bultoDefault: this.config.presentacion_bulto_default === true,
		ivaDefaultPct: this.config.iva_default_pct,
		allowBsRounding: this.config.allow_bs_rounding === true
	});
	readonly rate = $derived(
		rateValue(this.rates, this.rateKey, this.customRate > 0 ? { valor: this.customRate } : null)
	);
	/** Products of the sale warehouse that can be sold, before any search. */
	readonly sellable = $derived(
		availableProducts(this.productList, this.warehouseId, this.noInventory, '')
	);
	readonly #productSearch = $derived(new ProductSearch(this.sellable));
	readonly available = $derived(this.#productSearch.matching(this.search));
	readonly lines = $derived<CartLine[]>(
		cartLines(this.products, this.choices, this.checkout.discounts, this.pricing, this.rate)
	);
	readonly totals = $derived(cartTotals(this.lines, this.rate, this.pricing));
	readonly paymentMethods = $derived(enabledPaymentMethods(this.config.metodos_pago_habilitados));

	/** Starts the screen: the kept sale first, then the service's lists, then a hand-over. */
	async start(): Promise<void> {
		if (!this.#root.authed) {
			this.phase = 'leaving';
			await navigate(`/auth/login?next=${encodeURIComponent('/ventas/nueva')}`);
			return;
		}
		if (isRestaurant(this.#root)) {
			this.phase = 'leaving';
			toast.error('Las ventas en el Plan Food se registran a través de la sección de comandas.');
			await navigate('/food/mesas');
			return;
		}
		this.parkedSales = readParkedSales();
		const kept = readCurrentSale();
		if (kept) {
			this.#restore(kept);
			toast.info('Se restauró tu venta en curso');
		}
		const startup = await loadSaleStartup();
		if (this.#stopped || this.phase === 'leaving') return;
		if (startup.unauthorized) {
			this.phase = 'leaving';
			await navigate(`/auth/login?next=${encodeURIComponent('/ventas/nueva')}`);
			return;
		}
		this.#takeProducts(startup.products);
		this.productsTotal = Math.max(startup.productsTotal, startup.products.length);
		this.catalogueComplete = startup.fromCache || this.productsTotal <= this.productList.length;
		this.customColumns = startup.customColumns;
		this.warehouses = startup.warehouses;
		this.rates = startup.rates;
		this.#applyConfig(startup.config);
		this.#chooseStartingWarehouse();
		this.phase = 'ready';
		const correction = takeCorrection();
		if (correction) this.#applyCorrection(correction);
		if (this.catalogueComplete) rememberCatalogue(this.productList, !startup.fromCache);
		else void this.#loadRest();
	}

	stop(): void {
		this.#stopped = true;
		clearTimeout(this.#remoteTimer);
		this.reader.stop();
		this.checkout.stop();
	}

	#applyConfig(raw: unknown): void {
		const config = normalizeSalesConfig(raw);
		if (raw) keepSalesConfig(config);
		this.config = config;
		this.rateKey = config.tasa_preferida;
		this.customRate = config.tasa_personalizada?.valor ?? 0;
		this.chosenWarehouse = this.chosenWarehouse ?? (config.warehouse_id || null);
		// What this device last saved wins over an older answer of the service.
		const kept = readKeptSalesConfig();
		if (kept?.warehouse_id) this.chosenWarehouse = kept.warehouse_id;
		if (kept?.tasa_preferida) this.rateKey = kept.tasa_preferida;
		if ((kept?.tasa_personalizada?.valor ?? 0) > 0)
			this.customRate = kept!.tasa_personalizada!.valor;
		this.photosShown =
			config.mostrar_fotos_tabla === true ||
			readItem(STORAGE_KEYS.mostrarFotosTablaVentas) === 'true';
		if (config.modo_lector) this.reader.switchOn();
		const last = readItem(STORAGE_KEYS.metodoPago);
		if (last && this.paymentMethods.some((m) => m.value === last)) this.checkout.metodoPago = last;
		this.checkout.sinCliente =
			this.employee || this.noInventory
				? true
				: readItem(STORAGE_KEYS.posClientMode) === 'sin_cliente';
	}

	#chooseStartingWarehouse(): void {
		const [only, ...others] = this.warehouses;
		if (!this.chosenWarehouse && only && !others.length) this.chosenWarehouse = only._id;
	}

	#takeProducts(list: readonly Producto[]): void {
		this.catalogue = mergeProducts(this.catalogue, list);
	}

	async #loadRest(): Promise<void> {
		this.loadingMore = true;
		const complete = await loadRemainingProducts(
			this.productsTotal,
			(page) => this.#takeProducts(page),
			() => this.#stopped
		);
		if (this.#stopped) return;
		this.loadingMore = false;
		this.catalogueComplete = complete && this.productList.length >= this.productsTotal;
		rememberCatalogue(this.productList, this.catalogueComplete);
	}

	setSearch(text: string): void {
		this.search = text;
		clearTimeout(this.#remoteTimer);
		const term = text.trim();
		if (this.catalogueComplete || term.length < 2 || term === this.#lastRemoteTerm) return;
		this.#remoteTimer = setTimeout(() => void this.#searchService(term), REMOTE_SEARCH_DELAY_MS);
	}

	async #searchService(term: string): Promise<void> {
		this.searchingService = true;
		try {
			this.#takeProducts(await searchCatalogue(term, this.warehouseId));
			this.#lastRemoteTerm = term;
		} catch {
			// Without the service the loaded products are all there is to search.
		} finally {
			this.searchingService = false;
		}
	}

	// ---- cart ----

	/** Moves the line by steps; answers whether its quantity changed. */
	step(keyOrProductId: string, steps: number): boolean {
		const { quantities, warning } = stepQuantity(
			this.products,
			this.choices,
			keyOrProductId,
			steps,
			this.pricing
		);
		if (warning) toast.warning(warning);
		const changed = !sameQuantities(this.choices.quantities, quantities);
		this.#setChoices({ ...this.choices, quantities });
		return changed;
	}

	/** A scanned or typed code adds one unit of what it names; answers whether it did. */
	scan(code: string): boolean {
		const found = lookupCode(code, {
			available: this.sellable,
			warehouse: this.productList.filter(
				(p) => !this.warehouseId || p.warehouse_id === this.warehouseId
			),
			customColumns: this.customColumns,
			noInventory: this.noInventory
		});
		if (found.kind === 'refused') {
			toast[found.level](found.message);
			return false;
		}
		const added = this.step(this.#chooseScanned(found), 1);
		if (added) toast.success(found.message);
		return added;
	}

	/** Chooses the variant or pack a code named; answers the line (or product) to add to. */
	#chooseScanned(found: Exclude<CodeMatch, { kind: 'refused' }>): string {
		switch (found.kind) {
			case 'variant': {
				const { productId: id, variantId, dimensions } = found;
				this.choices = {
					...this.choices,
					variants: { ...this.choices.variants, [id]: variantId },
					dimensions: dimensions
						? { ...this.choices.dimensions, [id]: dimensions }
						: this.choices.dimensions
				};
				return lineKey(id, 'var', variantId);
			}
			case 'presentation':
				this.choices = {
					...this.choices,
					presentations: { ...this.choices.presentations, [found.productId]: found.presentationId }
				};
				return lineKey(found.productId, 'pres', found.presentationId);
			case 'product':
				return found.productId;
		}
	}

	type(productIdOf: string, typed: string | number): void {
		const quantities = setQuantity(this.products, this.choices, productIdOf, typed, this.pricing);
		this.#setChoices({ ...this.choices, quantities });
	}

	choosePresentation(productIdOf: string, presentationId: string): void {
		this.#setChoices({
			...this.choices,
			presentations: { ...this.choices.presentations, [productIdOf]: presentationId }
		});
	}

	chooseVariant(productIdOf: string, variantId: string): void {
		this.#setChoices({
			...this.choices,
			variants: { ...this.choices.variants, [productIdOf]: variantId }
		});
	}

	chooseDimension(productIdOf: string, dimension: string, value: string): void {
		const product = this.products.get(productIdOf);
		if (product) this.#setChoices(chooseDimension(product, this.choices, dimension, value));
	}

	chooseTier(key: string, tier: string): void {
		this.choices = { ...this.choices, tiers: { ...this.choices.tiers, [key]: tier } };
	}

	/** The adjustment field's text while typing; checked when the field is left. */
	typeAdjustment(key: string, text: string): void {
		this.#setChoices({
			...this.choices,
			bsAdjustments: { ...this.choices.bsAdjustments, [key]: text }
		});
	}

	leaveAdjustment(line: CartLine): void {
		const typed = this.choices.bsAdjustments[line.key];
		if (typed === undefined) return;
		const { text, error } = checkBsAdjustment(typed, line.computedBs);
		if (error) toast.error(error);
		this.#setChoices({
			...this.choices,
			bsAdjustments:
				text === null
					? without(this.choices.bsAdjustments, line.key)
					: { ...this.choices.bsAdjustments, [line.key]: text }
		});
	}

	remove(key: string): void {
		this.#setChoices({
			...this.choices,
			quantities: without(this.choices.quantities, key),
			bsAdjustments: without(this.choices.bsAdjustments, key)
		});
		toast.info('Producto removido del carrito');
	}

	clear(): void {
		this.clearCart();
		toast.info('Carrito limpiado');
	}

	/** Empties the quantities and adjustments; the product choices stay for the next sale. */
	clearCart(): void {
		this.#setChoices({ ...this.choices, quantities: {}, bsAdjustments: {} });
	}

	#setChoices(choices: CartChoices): void {
		this.choices = choices;
		this.keep();
	}

	// ---- the sale kept on this device ----

	snapshot(): SaleSnapshot {
		return {
			almacen_id: this.chosenWarehouse,
			cantidades: this.choices.quantities,
			presentaciones: this.choices.presentations,
			bsAjustado: this.choices.bsAdjustments,
			...this.checkout.snapshot()
		};
	}

	/** Writes the sale kept on this device; called after every change of the sale. */
	keep(): void {
		keepCurrentSale(this.snapshot());
	}

	#restore(snapshot: SaleSnapshot): void {
		if (snapshot.almacen_id) this.chosenWarehouse = snapshot.almacen_id;
		this.choices = {
			...emptyChoices(),
			quantities: snapshot.cantidades,
			presentations: snapshot.presentaciones,
			bsAdjustments: snapshot.bsAjustado
		};
		this.checkout.restore(snapshot);
	}

	#resetSale(): void {
		this.choices = { ...emptyChoices(), variants: this.choices.variants };
		this.checkout.reset(false);
	}

	get hasLines(): boolean {
		return hasLines(this.choices.quantities);
	}

	/** Puts the sale on hold; answers whether it was. */
	park(): boolean {
		const result = parked(
			this.parkedSales,
			this.snapshot(),
			{
				quickSale: this.checkout.sinCliente,
				items: this.lines.length,
				totalUsd: this.totals.totalUsd
			},
			Date.now()
		);
		if ('error' in result) {
			toast.error(result.error);
			return false;
		}
		this.parkedSales = result.list;
		keepParkedSales(result.list);
		this.#resetSale();
		toast.success('Venta guardada en espera. Puedes iniciar una nueva venta.');
		return true;
	}

	/**
	 * Brings a sale on hold back. A cart with lines is put on hold first (in the place the resumed
	 * sale frees), so the sale in progress is never lost.
	 */
	resume(id: string): void {
		const entry = this.parkedSales.find((p) => p.id === id);
		if (!entry) {
			toast.error('Error al restaurar la venta guardada');
			return;
		}
		let list = this.parkedSales.filter((p) => p.id !== id);
		if (this.hasLines) {
			const result = parked(
				list,
				this.snapshot(),
				{
					quickSale: this.checkout.sinCliente,
					items: this.lines.length,
					totalUsd: this.totals.totalUsd
				},
				Date.now()
			);
			if ('error' in result) {
				toast.error(result.error);
				return;
			}
			list = result.list;
		}
		this.parkedSales = list;
		keepParkedSales(list);
		this.#restore(entry);
		this.keep();
		toast.success('Venta reanudada correctamente');
	}

	discard(id: string): void {
		this.parkedSales = this.parkedSales.filter((p) => p.id !== id);
		keepParkedSales(this.parkedSales);
		toast.info('Venta en espera descartada');
	}

	#applyCorrection(correction: Correction): void {
		if (this.hasLines) this.park();
		if (correction.warehouseId) this.chosenWarehouse = correction.warehouseId;
		const checkout = this.checkout;
		if (correction.metodoPago) checkout.metodoPago = correction.metodoPago;
		checkout.customer = correction.cliente;
		if (correction.telefonoPrefijo) checkout.telefonoPrefijo = correction.telefonoPrefijo;
		checkout.sinCliente = false;
		this.choices = {
			...emptyChoices(),
			quantities: correction.quantities,
			presentations: correction.presentations,
			variants: correction.variants,
			bsAdjustments: correction.bsAdjustments
		};
		this.keep();
		toast.info('Venta cargada — revisa y corrige lo necesario antes de confirmar');
	}
}
