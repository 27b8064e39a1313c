// The sales settings screen: loading the record and the warehouses, every change of the form,
// and the save that sends the whole record.
import { SvelteSet } from 'svelte/reactivity';
import { navigate } from '$lib/accounts';
import {
	almacenesApi,
	ApiError,
	errorMessage,
	ventasApi,
	type Almacen,
	type Envelope,
	type Payload
} from '$lib/core/api';
import { isRestaurant, session } from '$lib/core/session';
import { toast } from '$lib/core/toast';
import {
	keepSalesConfig,
	normalizeSalesConfig,
	sectionsMatching,
	type SectionId,
	type SettingsSection
} from '../config';
import { LAST_METHOD, switchPaymentMethod, toggleMetric } from './choices';
import { addCustomField, moveCustomField, type CustomFieldDraft } from './custom-fields';
import { keepDeviceSettings, scannerShown } from './device-settings';
import { PrintingSettingsState } from './printing-settings.svelte';
import { saveBody, settingsFormOf, type SettingsForm } from './settings-form';

/** The calls this screen makes; tests hand in fakes. */
export interface SettingsCalls {
	getConfig: () => Promise<Envelope>;
	updateConfig: (body: Payload) => Promise<Envelope>;
	listWarehouses: () => Promise<Envelope>;
	/** Leaves the screen. */
	go: (path: string) => Promise<void>;
	restaurant: () => boolean;
}

const SERVICE: SettingsCalls = {
	getConfig: () => ventasApi.getConfig(),
	updateConfig: (body) => ventasApi.updateConfig(body),
	listWarehouses: () => almacenesApi.list(),
	go: (path) => navigate(path),
	restaurant: () => isRestaurant(session)
};

const SIGN_IN = '/auth/login';
const NOT_ALLOWED = '/ventas/nueva?modo=pos';
// The sales history is not built yet; the sale screen is where the settings take effect.
const AFTER_SAVE = '/ventas/nueva';
const LOAD_FAILED = 'No se pudo cargar la configuración de ventas';

const statusOf = (error: unknown) => (error instanceof ApiError ? error.status : null);

function warehousesOf(data: unknown): Almacen[] {
	const list = (data as { warehouses?: unknown } | null)?.warehouses;
	return Array.isArray(list) ? (list as Almacen[]) : [];
}

export class SalesSettingsState {
	phase = $state<'loading' | 'ready' | 'failed'>('loading');
	loadError = $state('');
	form = $state<SettingsForm>(settingsFormOf(null, true));
	warehouses = $state.raw<Almacen[]>([]);
	query = $state('');
	saving = $state(false);
	/** The printer sections, kept on this device. */
	readonly printing = new PrintingSettingsState();
	readonly #open = new SvelteSet<SectionId>();
	readonly #calls: SettingsCalls;

	constructor(calls: Partial<SettingsCalls> = {}) {
		this.#calls = { ...SERVICE, ...calls };
	}

	get restaurant(): boolean {
		return this.#calls.restaurant();
	}

	/** The sections the search leaves, without those restaurants do not see. */
	get sections(): SettingsSection[] {
		const restaurant = this.restaurant;
		return sectionsMatching(this.query).filter((s) => !(restaurant && s.outsideRestaurantsOnly));
	}

	shows(id: SectionId): boolean {
		return this.sections.some((s) => s.id === id);
	}

	isOpen(id: SectionId): boolean {
		return this.#open.has(id);
	}

	toggle(id: SectionId): void {
		if (!this.#open.delete(id)) this.#open.add(id);
	}

	open(id: SectionId): void {
		this.#open.add(id);
	}

	/** The record and the warehouses together; only the record can stop the screen. */
	async load(): Promise<void> {
		this.phase = 'loading';
		const [config, warehouses] = await Promise.allSettled([
			this.#calls.getConfig(),
			this.#calls.listWarehouses()
		]);
		const refusal = [config, warehouses].find(
			(r) => r.status === 'rejected' && statusOf(r.reason) === 401
		);
		if (refusal) return this.#calls.go(SIGN_IN);
		if (config.status === 'rejected') {
			if (statusOf(config.reason) === 403) return this.#calls.go(NOT_ALLOWED);
			this.loadError = errorMessage(config.reason, LOAD_FAILED);
			this.phase = 'failed';
			return;
		}
		this.form = settingsFormOf(config.value.data, scannerShown());
		this.warehouses = warehouses.status === 'fulfilled' ? warehousesOf(warehouses.value.data) : [];
		this.phase = 'ready';
	}

	switchPaymentMethod(value: string, on: boolean): void {
		const next = switchPaymentMethod(this.form.metodos_pago_habilitados, value, on);
		if (next) this.form.metodos_pago_habilitados = next;
		else toast.warning(LAST_METHOD);
	}

	toggleMetric(list: 'metricas_activas' | 'metricas_panel', id: string): void {
		this.form[list] = toggleMetric(this.form[list], id);
	}

	/** Whether the draft became a field (a name is needed, and room for it). */
	addCustomField(draft: CustomFieldDraft): boolean {
		const next = addCustomField(this.form.custom_sale_fields, draft, Date.now());
		if (next) this.form.custom_sale_fields = next;
		return next !== null;
	}

	moveCustomField(index: number, step: -1 | 1): void {
		this.form.custom_sale_fields = moveCustomField(this.form.custom_sale_fields, index, step);
	}

	removeCustomField(index: number): void {
		this.form.custom_sale_fields = this.form.custom_sale_fields.filter((_, i) => i !== index);
	}

	/** Sends the whole record; on success this device's settings and copy follow, and the screen closes. */
	async save(): Promise<void> {
		if (this.saving || this.phase !== 'ready') return;
		const form = $state.snapshot(this.form);
		const built = saveBody(form, this.restaurant);
		if (!built.ok) {
			toast.error(built.error, { reportable: false });
			return;
		}
		this.saving = true;
		try {
			const answer = await this.#calls.updateConfig(built.body);
			keepDeviceSettings(form);
			this.printing.keep();
			keepSalesConfig(normalizeSalesConfig(answer.data ?? built.body));
			toast.success('Ajustes guardados');
			await this.#calls.go(AFTER_SAVE);
		} catch (error) {
			const status = statusOf(error);
			if (status === 401) return this.#calls.go(SIGN_IN);
			// A refusal of what was typed is the person's to fix, not a fault to report.
			const refused = status !== null && status >= 400 && status < 500;
			toast.error(
				errorMessage(error, 'Error al guardar'),
				refused ? { reportable: false } : undefined
			);
		} finally {
			this.saving = false;
		}
	}
}
