// The point of sale's customer, payment and registration: the form beside the cart, its lookups,
// and the send that ends in a registered sale, a sale kept for later on this device, or an error.
import type { DescuentoCliente, EstadoVenta } from '$lib/core/api';
import { STORAGE_KEYS, writeItem } from '$lib/core/storage';
import { toast } from '$lib/core/toast';
import type { SaleOwner } from '$lib/offline';
import {
	defaultMixedRows,
	emptyCustomer,
	type CustomerFields,
	type MixedPaymentRow,
	type SaleSnapshot
} from '../new-sale/sale-draft';
import type { PaymentMethod } from '../payment-methods';
import { cashStatus, receivedDefault } from './cash-payment';
import type { CheckoutCart, CheckoutForm } from './checkout-form';
import { SERVICES, type CheckoutServices } from './checkout-services';
import { withClubDiscount } from './club-discounts';
import { lookupKey, lookupReady, typedDocument } from './document-number';
import { withEmailDomain } from '$lib/core/email-domains';
import { foundFromService, type FoundCustomer } from './found-customer';
import {
	emptyPlan,
	planSummary,
	withInstallment,
	withoutInstallment,
	type InstallmentPlan,
	type InstallmentRow
} from './installments';
import { CASHEA, CASHEA_MAX, nextSingleMethod, typedReference } from './method-rules';
import { missingFor, mixedStatus, mixedSummary } from './mixed-payment';
import { NameSearch } from './name-search.svelte';
import { typedPhone } from './phone';
import { asksPaymentState, customerComplete, paymentStateOptions } from './payment-states';
import { EMPTY_CART, registrationError } from './registration-checks';
import {
	imagesThatFit,
	IMAGE_UPLOAD_FAILED,
	MAX_SALE_IMAGES,
	TOO_MANY_IMAGES
} from './sale-images';
import { rememberedValues } from './sale-fields';
import { saleRequest } from './sale-request';
import { sendSale } from './send-sale';

/** What checkout reads from the sale screen and asks of it. */
export interface CheckoutSale extends CheckoutCart {
	readonly paymentMethods: readonly PaymentMethod[];
	readonly employee: boolean;
	/** Who sells; null while the session is unknown. */
	readonly owner: SaleOwner | null;
	/** Writes the sale kept on this device after a change. */
	keep(): void;
	/** Empties the quantities and bolívar adjustments of a registered sale. */
	clearCart(): void;
}

const DOCUMENT_LOOKUP_MS = 400;
const AFTER_SALE = '/ventas';

const refuse = (message: string) => toast.error(message, { reportable: false });

export class CheckoutState implements CheckoutForm {
	readonly #sale: CheckoutSale;
	readonly #services: CheckoutServices;

	constructor(sale: CheckoutSale, services: Partial<CheckoutServices> = {}) {
		this.#sale = sale;
		this.#services = { ...SERVICES, ...services };
	}

	// ---- customer ----
	sinCliente = $state(false);
	customer = $state.raw<CustomerFields>(emptyCustomer());
	telefonoPrefijo = $state('0412');
	discounts = $state.raw<DescuentoCliente[]>([]);
	customValues = $state.raw<Record<string, string>>({});
	readonly names = new NameSearch((term) => this.#findNames(term));

	// ---- payment ----
	metodoPago = $state('');
	referenciaPago = $state('');
	referenciaCashea = $state('');
	receivedTyped = $state('');
	receivedEdited = $state(false);
	pagoMixtoActivo = $state(false);
	pagosMixtoForm = $state.raw<MixedPaymentRow[]>(defaultMixedRows());
	estadoVenta = $state<EstadoVenta>('activa');
	plan = $state.raw<InstallmentPlan>(emptyPlan());

	// ---- extras and registration ----
	images = $state.raw<string[]>([]);
	uploading = $state(false);
	notas = $state('');
	busy = $state(false);
	dialogOpen = $state(false);

	#lastLookup = '';
	#lookupTimer: ReturnType<typeof setTimeout> | undefined;
	/** Made for the sale's first send and kept until the sale leaves the screen. */
	#offlineId: string | null = null;

	get config() {
		return this.#sale.config;
	}
	get fields() {
		return this.#sale.config.custom_sale_fields;
	}
	get totals() {
		return this.#sale.totals;
	}
	get rate() {
		return this.#sale.rate;
	}
	get methods() {
		return this.#sale.paymentMethods;
	}
	readonly #allowBs = $derived(this.config.allow_bs_rounding === true);
	/** The received field: as typed, or following the total until the person types. */
	readonly receivedText = $derived(
		this.receivedEdited
			? this.receivedTyped
			: receivedDefault(this.metodoPago, this.totals, this.#allowBs)
	);
	readonly cash = $derived(
		cashStatus(this.metodoPago, this.receivedText, this.rate, this.totals, this.#allowBs)
	);
	readonly mixed = $derived(mixedSummary(this.pagosMixtoForm, this.totals.totalBs, this.rate));
	readonly mixedStatus = $derived(mixedStatus(this.mixed));
	readonly planSummary = $derived(planSummary(this.plan, this.totals.totalUsd));
	readonly stateOptions = $derived(paymentStateOptions(this.config, this.metodoPago));
	/** Credit and installment sales wait for the customer's document, name and phone. */
	readonly dialogReady = $derived(this.estadoVenta === 'activa' || customerComplete(this.customer));

	stop(): void {
		clearTimeout(this.#lookupTimer);
		this.names.stop();
	}

	#changed(): void {
		this.#sale.keep();
	}

	#setCustomer(change: Partial<CustomerFields>): void {
		this.customer = { ...this.customer, ...change };
		this.#changed();
	}

	// ---- customer mode and fields ----

	setQuickSale(quick: boolean): void {
		this.sinCliente = quick;
		writeItem(STORAGE_KEYS.posClientMode, quick ? 'sin_cliente' : 'con_cliente');
		if (quick) {
			this.customer = { ...this.customer, cedula: '', nombre: '', telefono: '', email: '' };
			this.discounts = [];
			this.#lastLookup = '';
			this.names.clear();
		}
		this.#changed();
	}

	choosePrefix(prefijo: string): void {
		this.#setCustomer({ prefijo, cedula: '' });
		this.#forgetLookup();
	}

	/** Answers the number as kept, for the field to show. */
	typeDocument(typed: string): string {
		const cedula = typedDocument(this.customer.prefijo, typed);
		this.#setCustomer({ cedula });
		clearTimeout(this.#lookupTimer);
		if (!cedula) this.#forgetLookup();
		else if (lookupReady(this.customer.prefijo, cedula)) {
			this.#lookupTimer = setTimeout(() => void this.lookUpDocument(), DOCUMENT_LOOKUP_MS);
		}
		return cedula;
	}

	#forgetLookup(): void {
		clearTimeout(this.#lookupTimer);
		this.#lastLookup = '';
		this.discounts = [];
	}

	/** Looks the typed document up: the service first, this device's directory without it. */
	async lookUpDocument(): Promise<void> {
		clearTimeout(this.#lookupTimer);
		const { prefijo, cedula } = this.customer;
		const key = lookupKey(prefijo, cedula);
		if (!lookupReady(prefijo, cedula) || key === this.#lastLookup) return;
		this.#lastLookup = key;
		const served = this.#services.online()
			? await this.#services.findCustomer(prefijo, cedula)
			: null;
		const found = served
			? foundFromService(served)
			: await this.#services.directory.findByDocument(prefijo, cedula);
		// The person may have typed another number meanwhile.
		if (!found || key !== lookupKey(this.customer.prefijo, this.customer.cedula)) return;
		this.#fill(found, false);
		toast.success(
			served
				? 'Cliente encontrado y datos actualizados.'
				: 'Cliente encontrado en directorio local.'
		);
	}

	typeName(nombre: string): void {
		this.#setCustomer({ nombre });
		this.names.typed(nombre);
	}

	/** The service's customers by name; this device's directory without it or when it has none. */
	async #findNames(term: string): Promise<FoundCustomer[]> {
		const served = this.#services.online() ? await this.#services.searchCustomers(term) : [];
		return served.length
			? served.map(foundFromService)
			: this.#services.directory.searchByName(term);
	}

	pick(found: FoundCustomer): void {
		this.#fill(found, true);
		clearTimeout(this.#lookupTimer);
		this.#lastLookup = lookupKey(this.customer.prefijo, this.customer.cedula);
		this.names.settled(this.customer.nombre);
		toast.success('Cliente seleccionado y datos actualizados.');
	}

	#fill(found: FoundCustomer, withDocument: boolean): void {
		const document = withDocument
			? { prefijo: found.prefijo, cedula: typedDocument(found.prefijo, found.numero) }
			: {};
		if (found.telefonoPrefijo) this.telefonoPrefijo = found.telefonoPrefijo;
		if (found.descuentos) {
			const { club_config } = this.#sale.config;
			this.discounts = withClubDiscount(
				found.descuentos,
				found,
				club_config,
				this.fields,
				this.#services.month()
			);
		}
		this.customValues = rememberedValues(this.fields, this.customValues, found.custom_field_values);
		this.#setCustomer({
			...document,
			nombre: found.nombre,
			email: found.email,
			telefono: typedPhone(found.telefono)
		});
	}

	choosePhonePrefix(prefijo: string): void {
		this.telefonoPrefijo = prefijo;
	}

	typePhone(typed: string): string {
		this.#setCustomer({ telefono: typedPhone(typed) });
		return this.customer.telefono;
	}

	typeEmail(email: string): void {
		this.#setCustomer({ email });
	}

	chooseDomain(domain: string): void {
		this.#setCustomer({ email: withEmailDomain(this.customer.email, domain) });
	}

	setValue(fieldId: string, value: string): void {
		this.customValues = { ...this.customValues, [fieldId]: value };
	}

	// ---- payment ----

	chooseMethod(metodo: string): void {
		this.metodoPago = metodo;
		this.receivedTyped = '';
		this.receivedEdited = false;
		writeItem(STORAGE_KEYS.metodoPago, metodo);
		this.#changed();
	}

	typeReference(typed: string): string {
		this.referenciaPago = typedReference(typed);
		this.#changed();
		return this.referenciaPago;
	}

	typeCashea(typed: string): string {
		this.referenciaCashea = typed.slice(0, CASHEA_MAX);
		return this.referenciaCashea;
	}

	typeReceived(typed: string): string {
		this.receivedTyped = typed.replace(/[^\d.,]/g, '');
		this.receivedEdited = true;
		return this.receivedTyped;
	}

	setMixed(on: boolean): void {
		if (on) {
			this.receivedTyped = '';
			this.receivedEdited = false;
			this.pagosMixtoForm = [
				{ metodo: this.metodoPago || 'efectivo', monto_bs: '', referencia: '' },
				{ metodo: 'pago_movil', monto_bs: '', referencia: '' }
			];
		}
		this.pagoMixtoActivo = on;
		this.#changed();
	}

	setRow(index: number, change: Partial<MixedPaymentRow>): void {
		this.pagosMixtoForm = this.pagosMixtoForm.map((row, i) =>
			i === index ? { ...row, ...change } : row
		);
		this.#changed();
	}

	typeRowReference(index: number, typed: string): string {
		const referencia = typedReference(typed);
		this.setRow(index, { referencia });
		return referencia;
	}

	addRow(): void {
		this.pagosMixtoForm = [
			...this.pagosMixtoForm,
			{ metodo: 'efectivo', monto_bs: '', referencia: '' }
		];
		this.#changed();
	}

	removeRow(index: number): void {
		if (this.pagosMixtoForm.length <= 2) return;
		this.pagosMixtoForm = this.pagosMixtoForm.filter((_, i) => i !== index);
		this.#changed();
	}

	/** What "Rellenar faltante" would write into the row, or null when it is not offered. */
	missingFor(index: number): number | null {
		return missingFor(this.pagosMixtoForm, index, this.mixed);
	}

	fillMissing(index: number): void {
		const amount = this.missingFor(index);
		if (amount !== null) this.setRow(index, { monto_bs: amount.toFixed(2) });
	}

	// ---- payment state and installments ----

	chooseState(estado: EstadoVenta): void {
		const option = this.stateOptions.find((o) => o.estado === estado);
		if (option && !option.disabled) this.estadoVenta = estado;
	}

	setPlan(change: Partial<Omit<InstallmentPlan, 'cuotas'>>): void {
		this.plan = { ...this.plan, ...change };
	}

	setInstallment(index: number, change: Partial<InstallmentRow>): void {
		this.plan = {
			...this.plan,
			cuotas: this.plan.cuotas.map((c, i) => (i === index ? { ...c, ...change } : c))
		};
	}

	addInstallment(): void {
		if (!this.planSummary.complete) this.plan = withInstallment(this.plan);
	}

	removeInstallment(index: number): void {
		this.plan = withoutInstallment(this.plan, index);
	}

	// ---- images and notes ----

	/** Opens the picker while another image fits. */
	chooseImages(openPicker: () => void): void {
		if (this.images.length >= MAX_SALE_IMAGES) refuse(TOO_MANY_IMAGES);
		else openPicker();
	}

	async addImages(files: readonly File[]): Promise<void> {
		const fitting = imagesThatFit(files, this.images.length);
		if (!fitting.length) return;
		this.uploading = true;
		try {
			for (const file of fitting) {
				const url = await this.#services.uploadImage(file);
				if (!url) throw new Error(IMAGE_UPLOAD_FAILED);
				this.images = [...this.images, url];
			}
		} catch {
			toast.error(IMAGE_UPLOAD_FAILED);
		} finally {
			this.uploading = false;
		}
	}

	removeImage(url: string): void {
		this.images = this.images.filter((u) => u !== url);
	}

	// ---- registration ----

	/** "Registrar Venta" and Alt+R: straight to registration, or first the payment-state dialog. */
	async submit(): Promise<void> {
		if (this.busy) return;
		if (!this.#sale.lines.length) {
			refuse(EMPTY_CART);
			return;
		}
		const cashea = this.metodoPago === CASHEA && !this.pagoMixtoActivo;
		if (!cashea && asksPaymentState(this.#sale.config)) {
			this.dialogOpen = true;
			return;
		}
		this.estadoVenta = 'activa';
		await this.register();
	}

	async register(): Promise<void> {
		if (this.busy) return;
		const error = registrationError(this, this.#sale);
		if (error) {
			refuse(error);
			return;
		}
		this.busy = true;
		this.dialogOpen = false;
		this.#offlineId ??= this.#services.newId();
		const body = saleRequest(this, this.#sale, this.#offlineId);
		this.metodoPago = nextSingleMethod(body.metodo_pago, this.metodoPago);
		if (this.metodoPago) writeItem(STORAGE_KEYS.metodoPago, this.metodoPago);
		const outcome = await sendSale(body, this.#sale.owner, this.#services);
		if (outcome === 'kept') this.busy = false;
		else await this.#finish();
	}

	/** After a sale left the screen: remember its customer, clear the form, maybe leave. */
	async #finish(): Promise<void> {
		const c = this.customer;
		if (c.nombre.trim() || c.cedula.trim()) {
			await this.#services.directory.add({
				prefijo: c.prefijo,
				numero: c.cedula,
				nombre: c.nombre,
				telefonoPrefijo: this.telefonoPrefijo,
				telefono: c.telefono,
				email: c.email,
				custom_field_values: this.customValues
			});
		}
		this.#sale.clearCart();
		this.reset(true);
		this.busy = false;
		if (!this.#sale.employee) await this.#services.go(AFTER_SALE);
	}

	/** Clears everything of the sale but the method; the next sale starts in the mode given. */
	reset(quickSale: boolean): void {
		this.customer = emptyCustomer();
		this.sinCliente = quickSale;
		this.#lastLookup = '';
		this.discounts = [];
		this.customValues = {};
		this.names.clear();
		this.referenciaPago = '';
		this.referenciaCashea = '';
		this.receivedTyped = '';
		this.receivedEdited = false;
		this.pagoMixtoActivo = false;
		this.pagosMixtoForm = defaultMixedRows();
		this.estadoVenta = 'activa';
		this.plan = emptyPlan();
		this.images = [];
		this.notas = '';
		this.#offlineId = null;
		this.#changed();
	}

	/** A kept or parked sale back on screen. */
	restore(snapshot: SaleSnapshot): void {
		this.customer = snapshot.cliente;
		this.sinCliente = snapshot.sinCliente;
		this.metodoPago = snapshot.metodoPago;
		this.referenciaPago = snapshot.referenciaPago;
		this.pagoMixtoActivo = snapshot.pagoMixtoActivo;
		this.pagosMixtoForm = snapshot.pagosMixtoForm;
		this.estadoVenta = 'activa';
		this.discounts = [];
		this.#lastLookup = '';
		this.#offlineId = null;
	}

	/** The parts of the kept sale that belong to this form. */
	snapshot(): Pick<
		SaleSnapshot,
		| 'cliente'
		| 'sinCliente'
		| 'metodoPago'
		| 'referenciaPago'
		| 'pagoMixtoActivo'
		| 'pagosMixtoForm'
	> {
		return {
			cliente: this.customer,
			sinCliente: this.sinCliente,
			metodoPago: this.metodoPago,
			referenciaPago: this.referenciaPago,
			pagoMixtoActivo: this.pagoMixtoActivo,
			pagosMixtoForm: this.pagosMixtoForm
		};
	}
}
